#include "readers/RecorderFile.h"

#include <QDir>

namespace readers {

bool LineSplitter::next(QStringRef *line)
{
    if (m_done)
        return false;
    const QChar *data = m_text->constData();
    const int size = m_text->size();
    const int start = m_pos;
    int p = start;
    while (p < size) {
        const ushort c = data[p].unicode();
        if (c == '\n' || c == '\r')
            break;
        ++p;
    }
    *line = QStringRef(m_text, start, p - start);
    if (p == size) {
        m_done = true;
        m_ended = false;
        m_consumed = p - start;
        m_pos = p;
        return true;
    }
    int end = p + 1; // an LF, or a CR of its own
    if (data[p] == QLatin1Char('\r') && p >= m_loneCrsUntil) {
        // Looked at once per run: a long run of CRs is no quadratic walk.
        int q = p;
        while (q < size && data[q] == QLatin1Char('\r'))
            ++q;
        if (q < size && data[q] == QLatin1Char('\n'))
            end = q + 1;
        else
            m_loneCrsUntil = q;
    }
    m_ended = true;
    m_consumed = end - start;
    m_pos = end;
    return true;
}

QString RecorderFile::noRecordMessage(NoRecord why, const QString &path)
{
    const QString file = QDir::toNativeSeparators(path);
    switch (why) {
    case NoRecord::None:
        break;
    case NoRecord::Empty:
        return tr("The file %1 holds no record: it is empty.").arg(file);
    case NoRecord::NulBytesOnly:
        return tr("The file %1 holds no record: it holds only NUL bytes.").arg(file);
    case NoRecord::HeaderOnly:
        return tr("The file %1 holds no record: it holds only its header line.").arg(file);
    case NoRecord::NothingRead:
        return tr("The file %1 holds no record: none of its lines could be read.").arg(file);
    case NoRecord::NoValue:
        return tr("The file %1 holds no record: none of its lines holds a value.").arg(file);
    }
    return QString();
}

} // namespace readers
