/*
 * Wraps PipeInput as a read-only sequential QIODevice. openPath resets the end, failure and cancel
 * state, opens the descriptor without waiting, then marks the device open. readData passes each
 * read to PipeInput with a check on the cancel flag and records the first outcome that is not
 * bytes, so later reads repeat it at once. openToRead chooses this device or a QFile by pathKind,
 * and readWasCancelled later tells whether a failure came from the cancel.
 */
#include "common/PipeDevice.h"

#include "common/PathKind.h"

#include <QFile>

#include <cstring>

PipeDevice::PipeDevice(QObject *parent)
    : QIODevice(parent)
{
}

PipeDevice::~PipeDevice()
{
    close();
}

bool PipeDevice::openPath(const QString &path)
{
    // A reused device first drops its previous descriptor.
    close();
    m_path = path;
    m_finished = false;
    m_failed = false;
    m_cancelled = false;
    if (!m_input.open(QFile::encodeName(path).constData())) {
        setErrorString(QString::fromLocal8Bit(std::strerror(m_input.error())));
        return false;
    }
    return QIODevice::open(QIODevice::ReadOnly);
}

void PipeDevice::close()
{
    if (isOpen())
        QIODevice::close();
    m_input.close();
}

bool PipeDevice::atEnd() const
{
    // QIODevice::atEnd also requires its buffer to be drained, so buffered bytes are still read
    // after the end is met.
    return (m_finished || !isOpen()) && QIODevice::atEnd();
}

qint64 PipeDevice::readData(char *data, qint64 maxSize)
{
    // Once finished, reads return the recorded outcome without touching the descriptor again: -1
    // after a failure or cancel, 0 after the end.
    if (m_finished || maxSize <= 0)
        return m_failed ? -1 : 0;
    // The lambda captures only the pointer, so a null flag means no cancel.
    const QAtomicInteger<char> *flag = m_cancelFlag;
    size_t got = 0;
    const PipeInput::Status status =
        m_input.read(data, size_t(maxSize), &got, [flag]() { return flag && flag->loadAcquire() != 0; });
    if (status == PipeInput::Status::Bytes)
        return qint64(got);
    m_finished = true;
    if (status == PipeInput::Status::End)
        return 0;
    m_failed = true;
    m_cancelled = status == PipeInput::Status::Cancelled;
    // A cancel is told by the task that was cancelled, never by this text.
    setErrorString(m_cancelled ? QStringLiteral("cancelled") : QString::fromLocal8Bit(std::strerror(m_input.error())));
    return -1;
}

qint64 PipeDevice::writeData(const char *, qint64)
{
    return -1;
}

std::unique_ptr<QIODevice> openToRead(const QString &path, const QAtomicInteger<char> *cancelFlag, QString *error)
{
    std::unique_ptr<QIODevice> device;
    bool opened = false;
    if (isStream(path)) {
        auto pipe = std::make_unique<PipeDevice>();
        pipe->setCancelFlag(cancelFlag);
        opened = pipe->openPath(path);
        device = std::move(pipe);
    } else {
        auto file = std::make_unique<QFile>(path);
        opened = file->open(QIODevice::ReadOnly);
        device = std::move(file);
    }
    if (opened)
        return device;
    // The device lives until here so that its errorString can be copied before it is dropped.
    if (error)
        *error = device->errorString();
    return nullptr;
}

bool readWasCancelled(const QIODevice &device)
{
    const auto *pipe = qobject_cast<const PipeDevice *>(&device);
    return pipe && pipe->wasCancelled();
}
