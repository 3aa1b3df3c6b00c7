#pragma once
// A folder that takes no new file while the object lives: mode 0555, and
// for a user that writes into such a folder (root) also immutable. The
// files in it may still be written.
#include <QByteArray>
#include <QString>

namespace testdb {

class ClosedFolder
{
public:
    explicit ClosedFolder(const QString &folder);
    ~ClosedFolder();
    ClosedFolder(const ClosedFolder &) = delete;
    ClosedFolder &operator=(const ClosedFolder &) = delete;
    // False when the file system would not close it (a test then skips).
    bool isClosed() const;
    // Takes new files again.
    void open();

private:
    bool refuses() const;
    void setImmutable(bool on);

    QByteArray m_path;
    bool m_immutable = false;
};

} // namespace testdb
