#pragma once
// A file read as it comes (a FIFO another program writes into, or another
// device) without ever waiting where a cancel cannot reach: opened without
// waiting for a writer, and read in short waits that ask the cancel between
// them. Plain C++ over POSIX, so that the PQDIF layer reads through it too.
//
//   PipeInput in;
//   if (!in.open(path)) ... errno
//   if (in.isStream()) { size_t got; while (in.read(buf, n, &got, cancelled) == PipeInput::Status::Bytes) ... }
//
// A FIFO opened before its writer gives no bytes and no end until one has
// come: that writer is waited for, never taken as the end of the data. The
// end is a writer that came and closed its end.
#include <cstddef>
#include <functional>

class PipeInput
{
public:
    // Asked between the waits; true stops the read.
    using CancelCheck = std::function<bool()>;

    enum class Status {
        Bytes,     // *got > 0
        End,       // the writer has closed its end and everything is read
        Cancelled, // the cancel said so while nothing had come
        Failed,    // error() tells why
    };

    // How long one wait lasts before the cancel is asked again.
    static constexpr int kWaitStepMs = 20;

    PipeInput() = default;
    ~PipeInput();
    PipeInput(const PipeInput &) = delete;
    PipeInput &operator=(const PipeInput &) = delete;

    // Opens for reading, never waiting for a writer; false with errno set.
    bool open(const char *path);
    bool isOpen() const { return m_fd >= 0; }
    // Read as it comes: neither a regular file nor a block device (those
    // seek, know their size, and read at once).
    bool isStream() const { return m_stream; }
    // A file that is not read as a stream is handed over as an ordinary
    // blocking descriptor, which the caller then owns.
    int release();
    void close();

    // Up to size bytes of what has come, waiting for something in short
    // steps: Bytes once anything is there (*got of them), End after the last
    // byte of a writer that came and closed, Cancelled when cancelled() (may
    // be empty), asked before each step, says so.
    Status read(void *into, size_t size, size_t *got, const CancelCheck &cancelled);
    // The errno of the last failure.
    int error() const { return m_error; }

private:
    int m_fd = -1;
    bool m_stream = false;
    bool m_fifo = false;
    int m_error = 0;
};
