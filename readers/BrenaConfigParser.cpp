/*
 * Reads the meter's channel XML and its optional units XML into Parameters rows, then uses the
 * resulting map from channel index to parameter ids to write a record model's rows as Data.
 * openFile must run first so the two QFile members are open; parseConfiguration reads them again
 * from offset 0 on each call and rebuilds m_parametersMap. serializeParametersMap and
 * loadParametersMap carry that map between sessions, and convertData depends only on the map and
 * the model. Failures are reported through consoleMessage, and also through dialogMessage wherever
 * reportBoth is used.
 */
#include "readers/BrenaConfigParser.h"

#include "common/SqlUtil.h"
#include "common/Trace.h"
#include "common/UtcTime.h"
#include "database/DataSurplusWriter.h"
#include "tables/BrenaTableModel.h"

#include <QDataStream>
#include <QDomDocument>
#include <QDomElement>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace {

const QString kChannelFileName = QStringLiteral("MBD_M_RS.XML");
const QString kUnitsFileName = QStringLiteral("UNITS.XML");

// Reports through present whether the child exists, because a missing child, the text "0" and
// unparsable text all give 0 from toInt.
int childInt(const QDomElement &element, const QString &name, bool *present)
{
    const QDomElement child = element.firstChildElement(name);
    *present = !child.isNull();
    return child.text().trimmed().toInt();
}

// Layout 0 trims a field at both ends, layout 1 drops every space in it.
QString shapedField(const QString &text, quint8 layout)
{
    // Any layout other than 1 is trimmed; convertData rejects layouts above 1 before any record
    // reaches this.
    if (layout == 1) {
        QString out = text;
        return out.remove(QLatin1Char(' '));
    }
    return text.trimmed();
}

} // namespace

BrenaConfigParser::BrenaConfigParser(QObject *parent)
    : QObject(parent)
{
}

BrenaConfigParser::~BrenaConfigParser()
{
    if (m_channelFile.isOpen())
        m_channelFile.close();
    if (m_unitsFile.isOpen())
        m_unitsFile.close();
}

void BrenaConfigParser::reportBoth(const QString &text)
{
    emit consoleMessage(text, 3);
    emit dialogMessage(text, QString(), 3);
}

// Closes a file left open by an earlier call, so the same member can be reopened on a new path.
bool BrenaConfigParser::openOne(QFile &file, const QString &path)
{
    if (file.isOpen())
        file.close();
    file.setFileName(path);
    if (file.open(QIODevice::ReadOnly))
        return true;
    reportBoth(tr("Unable to open file: ") + path);
    return false;
}

// Names match as substrings, so a path such as "x/MBD_M_RS.XML.bak" also qualifies, and when
// several paths match, the last one opened is kept. A units file that fails to open aborts, but a
// missing units file is accepted.
bool BrenaConfigParser::openFile(const QStringList &paths)
{
    TRACE_FUNC();
    for (const QString &path : paths) {
        if (path.contains(kChannelFileName, Qt::CaseInsensitive) && !openOne(m_channelFile, path))
            return false;
        if (path.contains(kUnitsFileName, Qt::CaseInsensitive) && !openOne(m_unitsFile, path))
            return false;
    }
    if (!m_channelFile.isOpen()) {
        emit dialogMessage(tr("Unable to open MBD_M_RS.XML file"), QString(), 3);
        return false;
    }
    return true;
}

QStringList BrenaConfigParser::readUnits(const QDomDocument &units) const
{
    QStringList list;
    const QDomNodeList elements = units.elementsByTagName(QStringLiteral("unit"));
    for (int i = 0; i < elements.size(); ++i) {
        // Each child holds one character as "U+<hex>"; comments are skipped.
        QString text(QLatin1String(""));
        // A child's own text, or else its first inner text node, is used; for example "U+0041"
        // loses its prefix to "0041", which parses in base 16 to 0x41.
        for (QDomNode child = elements.at(i).firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.isComment())
                continue;
            QString code;
            if (child.isText())
                code = child.toText().data();
            else
                for (QDomNode inner = child.firstChild(); !inner.isNull(); inner = inner.nextSibling())
                    if (inner.isText()) {
                        code = inner.toText().data();
                        break;
                    }
            code = code.trimmed();
            if (code.startsWith(QLatin1String("U+")))
                code.remove(0, 2);
            bool ok = false;
            const ushort unicode = code.toUShort(&ok, 16);
            // A code that is not hex, or that exceeds 0xFFFF, is dropped without a message, so a
            // unit can come out shorter or empty.
            if (ok)
                text += QChar(unicode);
        }
        // Even an empty string is appended, so list positions stay aligned with the units' order
        // in the file.
        list << text;
    }
    return list;
}

bool BrenaConfigParser::parseConfiguration(QSqlDatabase db, int deviceId)
{
    TRACE_FUNC() << deviceId;
    const QString invalidChannels = tr("Invalid channels file");
    QDomDocument channels;
    // Seeking to 0 lets the same open file be parsed again on a later call.
    if (!m_channelFile.isOpen() || !m_channelFile.seek(0) || !channels.setContent(&m_channelFile)) {
        reportBoth(invalidChannels);
        return false;
    }
    QStringList units;
    if (m_unitsFile.isOpen()) {
        QDomDocument unitsDocument;
        m_unitsFile.seek(0);
        if (!unitsDocument.setContent(&m_unitsFile)) {
            reportBoth(tr("Invalid units file"));
            return false;
        }
        units = readUnits(unitsDocument);
    }

    // The map is rebuilt on every call.
    m_parametersMap.clear();
    int total = 0;
    QSqlQuery insert(db);
    // With deviceId -1 the statement has two placeholders, otherwise three; the column counter in
    // the binding below follows the same rule.
    const bool prepared = deviceId == -1
                              ? insert.prepare(QStringLiteral("INSERT INTO Parameters (name, unit) VALUES (?, ?)"))
                              : insert.prepare(QStringLiteral(
                                  "INSERT INTO Parameters (idDevices, name, unit) VALUES (?, ?, ?)"));
    if (!prepared) {
        emit consoleMessage(sql::errorText(insert), 3);
        return false;
    }

    // Key i counts every Ch element in document order, inactive ones included, which is what
    // convertData's channel-minus-one lookup relies on.
    const QDomNodeList channelNodes = channels.elementsByTagName(QStringLiteral("Ch"));
    for (int i = 0; i < channelNodes.size(); ++i) {
        const QDomElement channel = channelNodes.at(i).toElement();
        bool hasSource = false;
        bool hasInput = false;
        bool hasCount = false;
        const int source = childInt(channel, QStringLiteral("ChSrc"), &hasSource);
        const int input = childInt(channel, QStringLiteral("AIn"), &hasInput);
        const int valueCount = childInt(channel, QStringLiteral("ValQ"), &hasCount);
        // A missing ChSrc, AIn or ValQ child fails the whole parse, whereas a zero or negative
        // value only makes the channel inactive.
        if (channel.isNull() || !hasSource || !hasInput || !hasCount) {
            reportBoth(invalidChannels);
            return false;
        }
        if (source < 1 || input < 1 || valueCount < 1)
            continue;

        QList<int> ids;
        // Only ChV elements count, and at most ValQ of them: ValQ 2 with three ChV children
        // inserts the first two, and fewer ChV than ValQ just gives a shorter list.
        for (QDomNode child = channel.firstChild(); !child.isNull() && ids.size() < valueCount;
             child = child.nextSibling()) {
            const QDomElement value = child.toElement();
            if (value.isNull() || value.tagName() != QLatin1String("ChV"))
                continue;
            const QString name = value.firstChildElement(QStringLiteral("ChValName")).text();
            const int unitIndex = value.firstChildElement(QStringLiteral("ChU")).text().trimmed().toInt();
            // Position 0 of the units file is never used.
            const QString unit = unitIndex >= 1 && unitIndex < units.size() ? units.at(unitIndex)
                                                                             : QString(QLatin1String(""));
            int column = 0;
            if (deviceId != -1)
                insert.bindValue(column++, deviceId);
            insert.bindValue(column++, name);
            insert.bindValue(column, unit);
            if (!insert.exec()) {
                emit consoleMessage(sql::errorText(insert), 3);
                return false;
            }
            bool ok = false;
            // The new row's id comes from lastInsertId, so the database driver must report it; a
            // non-integer id aborts the parse.
            const int id = insert.lastInsertId().toInt(&ok);
            if (!ok) {
                emit consoleMessage(sql::errorText(insert), 3);
                return false;
            }
            ids.append(id);
            ++total;
        }
        // Stored even when the list is empty; convertData skips such channels.
        m_parametersMap.insert(i, ids);
    }
    emit consoleMessage(tr("Active parameters: ") + QString::number(total), 0);
    return true;
}

QByteArray BrenaConfigParser::serializeParametersMap() const
{
    TRACE() << "serializeParametersMap()" << m_parametersMap;
    QByteArray blob;
    // The QHash is written in QDataStream's format, which loadParametersMap reads back with the
    // same stream defaults.
    QDataStream out(&blob, QIODevice::WriteOnly);
    out << m_parametersMap;
    return blob;
}

void BrenaConfigParser::loadParametersMap(const QByteArray &blob)
{
    m_parametersMap.clear();
    if (!blob.isEmpty()) {
        QDataStream in(blob);
        in >> m_parametersMap;
        // A damaged blob gives no map rather than part of one.
        if (in.status() != QDataStream::Ok)
            m_parametersMap.clear();
    }
    TRACE() << "loadParametersMap()" << m_parametersMap;
}

bool BrenaConfigParser::convertData(QSqlDatabase db, BrenaTableModel *model)
{
    TRACE_FUNC();
    // Reset first, so an early return does not report skipped records from an earlier run.
    m_skippedRecords = 0;
    if (m_parametersMap.isEmpty())
        return false;
    emit consoleMessage(tr("Converting data"), 0);
    if (!model)
        return false;

    const std::vector<BrenaRecord> &records = model->records();
    const quint8 layout = model->layoutByte();
    // An empty model passes with any layout and just commits an empty transaction.
    if (!records.empty() && layout > 1)
        return false;

    // A statement that the cancel stopped failed for the cancel, which the
    // caller tells.
    const auto cancelled = [this]() { return m_cancelFlag && m_cancelFlag->loadAcquire() == 1; };
    const auto failed = [this, &cancelled](const QString &text) {
        if (!cancelled())
            emit consoleMessage(text, 3);
        return false;
    };
    // Before the transaction: what it writes goes with a rollback.
    DataSurplusWriter insert;
    if (!insert.begin(db))
        return failed(insert.errorText());
    TransactionGuard transaction(db);
    if (!transaction.isActive())
        return failed(transaction.errorText());

    const int count = int(records.size());
    int shownPercent = -1;
    int invalidTimes = 0;
    for (int r = 0; r < count; ++r) {
        if (cancelled())
            return false; // the guard rolls back
        // Computed in 64 bits so r*100 cannot overflow; for example, r=50 of count=200 gives 25.
        // It is emitted only on change, so there are at most 100 signals, from 0 to 99.
        const int percent = int(qint64(r) * 100 / count);
        if (percent != shownPercent) {
            shownPercent = percent;
            emit fillDataProgressChanged(percent);
        }

        const BrenaRecord &record = records.at(r);
        bool ok = false;
        // Record channels start at 1 while map keys start at 0, so channel 3 looks up key 2. An
        // unparsable channel looks up -1, which is never a key.
        const int channel = shapedField(record.channel(), layout).toInt(&ok);
        const auto ids = m_parametersMap.constFind(ok ? channel - 1 : -1);
        if (ids == m_parametersMap.constEnd() || ids->isEmpty())
            continue;

        qint64 msecs = 0;
        // Records with an unreadable date or time are counted and reported after the loop, and do
        // not fail the conversion.
        if (!utc::readDateTime(record.date(), record.time(), &msecs)) {
            ++invalidTimes;
            continue;
        }
        // Status 0 is a good value, 1 a not-ready one; anything else,
        // including a status that is no number, is invalid.
        bool statusOk = false;
        const int status = shapedField(record.flag(), layout).toInt(&statusOk);
        // For example, status "0" gives flag 1, "1" gives flag 0, and "7" or "x" gives flag 2.
        const int statusFlag = !statusOk ? 2 : status == 0 ? 1 : status == 1 ? 0 : 2;

        for (int k = 0; k < ids->size(); ++k) {
            bool valueOk = false;
            // Value fields are numbered from 1 in the record, so parameter k takes value(k + 1).
            double value = shapedField(record.value(k + 1), layout).toDouble(&valueOk);
            int flag = statusFlag;
            if (!valueOk || !std::isfinite(value)) {
                // No number to store: kept as an invalid 0.
                value = 0.0;
                flag = 2;
            }
            // Only the Failed result aborts the conversion.
            if (insert.add(ids->at(k), value, flag, msecs) == DataSurplusWriter::Failed) {
                TRACE() << "INSERT INTO Data" << ", " << insert.errorText();
                return failed(insert.errorText());
            }
        }
    }
    if (invalidTimes > 0)
        emit consoleMessage(tr("Records with an invalid date or time skipped: ") + QString::number(invalidTimes), 2);
    // Asked only after the last cancel poll; returning false skips the commit, so nothing from
    // this run stays.
    if (m_beforeCommit && !m_beforeCommit())
        return false; // the guard rolls back
    if (!transaction.commit())
        return failed(transaction.errorText());
    // Set only after a successful commit, so a failed or cancelled run leaves the 0 set at the
    // start.
    m_skippedRecords = invalidTimes;
    return true;
}
