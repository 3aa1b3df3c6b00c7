#pragma once
// PQDIF files (IEEE 1159.3) of the ZelDX analysers into the narrow tables
// Devices, Parameters and Data of a database, with the DataConnected view
// over them. Reads the file through our pqdif/ layer.
#include "readers/MessageCap.h"

#include <QAtomicInteger>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class CPQDIFRecord;
class CPQDIF_R_Observation;
class ProgressDialog;

class ZelDXPqdifParser : public QObject
{
    Q_OBJECT
public:
    // Input of the unit rule: the series' units code and its display hints.
    struct SeriesUnitInfo
    {
        quint32 unitsCode = 0;
        quint32 prefixCode = 0;  // greek prefix hint, 0 none
        quint32 displayCode = 0; // preferred units hint, 0 none
    };

    ZelDXPqdifParser(ProgressDialog *progress, QAtomicInteger<char> *cancelFlag, QObject *parent = nullptr);
    ~ZelDXPqdifParser() override;

    // Every row goes to this Devices row (id > 0) under this name.
    void setDeviceInfo(int deviceId, QString deviceName);
    bool openFile(QString path);
    // Called once the file is read, before the database is first asked:
    // false ends the parse at once (the hook has told why).
    void setBeforeWriting(std::function<bool()> hook) { m_beforeWriting = std::move(hook); }
    // Called right before the commit, after the last look at the cancel
    // flag, in place of the reader's own Cancel lock (which ends with the
    // commit): false when a cancel came first. The caller's lock may hold
    // past the commit.
    void setBeforeCommit(std::function<bool()> hook) { m_beforeCommit = std::move(hook); }
    // The whole file in one transaction; count (may be null) gets the rows written.
    bool parseFile(QSqlDatabase db, int *count);
    // Observations the last parse passed over, met before any data source or
    // resting on a damaged data source or monitor settings: their values are
    // not stored, and the file is not whole.
    qint64 skippedObservations() const { return m_skippedObservations; }
    // Records of the last parse whose checksum fits none of the writers'
    // ways: nothing of them is stored, and the file is not whole.
    qint64 damagedRecords() const { return m_damagedRecords; }
    // The last parse stored every record, but the last one links to the
    // file's end instead of ending the chain: the file may have been cut
    // after it, so it is not whole.
    bool mayEndEarly() const { return m_mayEndEarly; }

    // The stored unit of a series from the name of its units code.
    static QString unitFor(const QString &unitText, const SeriesUnitInfo &info);
    static QString normalizeUnit(const QString &text);
    static QString quantityUnitSymbol(quint32 unitsCode);
    static QString siPrefixSymbol(quint32 prefixCode);
    static bool isRelativeUnit(const QString &unit);

signals:
    void dialogMessage(QString msg, QString title = QString(), int icon = 0);
    void consoleMessage(QString msg, int icon = 0);
    void progressValueChanged(int value);

private:
    struct DataSourceEntry
    {
        const CPQDIFRecord *record = nullptr;
        int deviceId = -1;
        QString name;
        QHash<QString, int> parameters; // cache key -> Parameters id
    };
    struct PendingSeries;
    struct Statements;

    bool importObservation(const CPQDIFRecord *observation, DataSourceEntry &dataSource,
                           const CPQDIFRecord *settings, QSqlDatabase db, qint64 *samples, qint64 handled);
    // Reads one channel's series that carry values and times into out.
    void collectChannel(const CPQDIF_R_Observation &obs, long c, const DataSourceEntry &dataSource,
                        QVector<PendingSeries> &out);
    bool getOrCreateDevice(DataSourceEntry &entry, QSqlDatabase db);
    bool getOrCreateParameter(DataSourceEntry &entry, const QString &key, QString name, QString unit,
                              QSqlDatabase db, int *id);
    bool readHeaders(class CPQDIF_PC_FlatFile &controller);
    bool cancelled() const;
    // A failure told in a box, its detail on the console; a cancel's own
    // failure (the statement it stopped) told as the cancel.
    bool fail(const QString &dialogText, const QString &detail = QString());
    bool fail(const QString &dialogText, const QSqlQuery *failed) { return fail(dialogText, failed->lastError().text()); }
    void dialog(const QString &text, int icon) { emit dialogMessage(text, QString(), icon); }
    // A series passed over: one warning per series, capped per read.
    void warnSeries(const char *source, long channel, long series);
    // A whole observation left out for the damaged record it rests on, capped.
    void tellLeftOut(const CPQDIFRecord *observation, long index, long damaged);
    void sendCappedCounts();

    QString m_path;
    QPointer<ProgressDialog> m_progress;
    QAtomicInteger<char> *m_cancelFlag;
    std::function<bool()> m_beforeWriting;
    std::function<bool()> m_beforeCommit;
    int m_forcedDeviceId = -1;
    QString m_forcedDeviceName;
    std::unique_ptr<Statements> m_sql; // live during parseFile
    readers::MessageCap m_messageCap;
    qint64 m_matched = 0;              // samples found stored already
    qint64 m_skippedObservations = 0;
    qint64 m_damagedRecords = 0;
    bool m_mayEndEarly = false;
};
