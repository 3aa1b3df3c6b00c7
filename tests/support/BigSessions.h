#pragma once
// Large filtered sessions of an application database, as the user has one
// after Accept on the data-filter page: every parameter of one instrument
// ticked, the period from its first to its last value.
//
//   bigsession::Sessions sessions(folder);
//   QVERIFY(sessions.open(bigsession::Kind::Recorder, 100000));
//   ... g_framework->tableModel, chartModel, reportModel are the session's
//
// The database of a kind and size is made once per folder (a generated
// archive imported through the program's own import) and kept there; each
// open works on a fresh copy of it, so what one test does to the file never
// reaches the next.
#include <QString>

namespace bigsession {

enum class Kind {
    // A MoxB recorder: its 60 channels in the wide table DataMoxB, one row
    // every half second.
    Recorder,
    // A ZelB meter: 16 parameters in Data, one line of values a minute.
    Measurement,
};

// Parameters of the kind's instrument.
int parameterCount(Kind kind);

class Sessions
{
public:
    explicit Sessions(const QString &folder);

    // Opens the filtered session of `rows` rows (recorder) or lines (meter:
    // rows x 16 values); false when any step failed. The session shown
    // before is closed first.
    bool open(Kind kind, int rows);

    // The period of the session opened last, in ms since 1970 UTC.
    qint64 firstTime() const { return m_first; }
    qint64 lastTime() const { return m_last; }
    // The application database file of the session opened last.
    QString file() const { return m_file; }

private:
    QString pristine(Kind kind, int rows);

    QString m_folder;
    int m_serial = 0;
    qint64 m_first = 0;
    qint64 m_last = 0;
    QString m_file;
};

} // namespace bigsession
