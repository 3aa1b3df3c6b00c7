#pragma once
// A file that is a pipe, as a sequential QIODevice for the readers that read
// through one: common/PipeInput underneath, so that neither the open nor a
// read waits out of reach of the task's cancel flag. A read returns what has
// come once anything has, 0 at the end (the writer closed), and -1 when the
// cancel stopped it (wasCancelled()) or the system failed.
//
//   PipeDevice pipe;
//   pipe.setCancelFlag(cancelFlag);
//   if (isStream(path) && pipe.openPath(path)) ... pipe.read(...)
#include "common/PipeInput.h"

#include <QAtomicInteger>
#include <QIODevice>
#include <QString>

#include <memory>

class PipeDevice : public QIODevice
{
    Q_OBJECT
public:
    explicit PipeDevice(QObject *parent = nullptr);
    ~PipeDevice() override;

    // Looked at between the short waits for the writer (may be null).
    void setCancelFlag(const QAtomicInteger<char> *cancelFlag) { m_cancelFlag = cancelFlag; }

    // Opens path read-only without waiting for a writer; false with the
    // system's reason as errorString().
    bool openPath(const QString &path);
    QString fileName() const { return m_path; }
    void close() override;

    bool isSequential() const override { return true; }
    // Only once the end (or a cancel, or a failure) has been met: before it
    // a pause of the writer is no end.
    bool atEnd() const override;
    bool wasCancelled() const { return m_cancelled; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    PipeInput m_input;
    QString m_path;
    const QAtomicInteger<char> *m_cancelFlag = nullptr;
    bool m_finished = false; // the end, a cancel or a failure met
    bool m_failed = false;
    bool m_cancelled = false;
};

// The file at path opened read-only: a pipe (or another device read as it
// comes, common/PathKind's Stream) as a PipeDevice that looks at cancelFlag,
// anything else as a QFile. Null when it cannot be opened; *error (may be
// null) then holds the system's reason.
std::unique_ptr<QIODevice> openToRead(const QString &path, const QAtomicInteger<char> *cancelFlag,
                                      QString *error = nullptr);
// A read of device failed because the cancel stopped its wait for a writer.
bool readWasCancelled(const QIODevice &device);
