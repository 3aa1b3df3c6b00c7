#pragma once
// Synthetic MoxA recorder exports shaped as the recorder writes them: the
// 22-title header, then one line per second of block 1 with four channels
// (registers 14500-14506) in use and two empty groups.
#include <QByteArray>
#include <QDateTime>

#include <functional>

namespace moxacsv {

QByteArray header();
// Line n (from 0) of the export: n seconds after start (wall time).
QByteArray line(int n, const QDateTime &start);
// The header and lines 0..count-1, each ending with CR LF.
QByteArray file(int count, const QDateTime &start = QDateTime(QDate(2025, 3, 10), QTime(17, 14, 43), Qt::UTC));

// Lines of blocks 1, 2, … at one time, three channels each (the last block
// fewer), columns value columns in all: the wide exports a recorder of many
// blocks writes. Value column c (from 0) holds value(c).
QByteArray blocksAt(const QDateTime &time, int columns, const std::function<QByteArray(int column)> &value);
// The header and blocksAt of `channels` channels for each of `seconds`
// seconds from start: channel c (from 1) holds wideValue(second, c).
QByteArray wideFile(int channels, int seconds,
                    const QDateTime &start = QDateTime(QDate(2025, 3, 10), QTime(17, 14, 43), Qt::UTC));
// The text of channel c (from 1) in second n (from 0) of wideFile.
QByteArray wideValue(int n, int c);

} // namespace moxacsv
