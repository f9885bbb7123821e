#pragma once

// The bytes of a file as a load must keep them: each CR LF, lone LF and lone
// CR made one CR, every other byte in its place; and the bytes a save must
// write for a text. Used by the robustness tests and by the loading fuzz
// target.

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

// The bytes a save must write for a pane's text of one byte a character: the
// text's last line end (CR LF, CR or LF) made CR LF, or CR LF added where the
// text has none.
inline QByteArray SavedBytes(QByteArrayView pane)
{
    if (pane.endsWith("\r\n"))
        pane.chop(2);
    else if (pane.endsWith('\r') || pane.endsWith('\n'))
        pane.chop(1);
    return pane.toByteArray() + "\r\n";
}
