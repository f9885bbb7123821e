#pragma once

// The language files the window's benchmarks load.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace bench {

// Writes line(0), line(1), ... while they fit into `size` bytes, then fills
// the rest with 'x'. `other` makes a second file that differs from the first
// in its first and last bytes, so that loading one over the other replaces
// the whole text (a pane that gets the text it holds changes nothing).
template<typename Line>
bool WriteLanguageFile(const QString &path, qsizetype size, Line line, bool other = false)
{
    QByteArray bytes;
    bytes.reserve(size + 100);
    for (qsizetype i = 0;; ++i) {
        const QByteArray entry = line(i);
        if (bytes.size() + entry.size() > size)
            break;
        bytes += entry;
    }
    bytes += QByteArray(size - bytes.size(), 'x');
    if (other) {
        bytes[0] = ' ';
        bytes[bytes.size() - 1] = 'y';
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == size;
}

} // namespace bench
