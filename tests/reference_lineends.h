#pragma once

// The bytes of a file as a load must keep them: each CR LF, lone LF and lone
// CR made one CR, every other byte in its place. Used by the robustness tests
// and by the loading fuzz target.

#include <QByteArray>
#include <QByteArrayView>

inline QByteArray PaneBytes(QByteArrayView file)
{
    QByteArray out;
    out.reserve(file.size());
    for (qsizetype i = 0; i < file.size(); ++i) {
        const char c = file[i];
        if (c == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
            ++i;
        out += c == '\n' ? '\r' : c;
    }
    return out;
}
