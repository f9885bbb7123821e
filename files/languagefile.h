#pragma once

// Reading and writing a language file for any caller: the window's panes, the
// aids, the checker. Nothing here asks or tells the user.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Larger files are refused: a pane is no place for them.
inline constexpr qint64 LoadLimit = qint64(64) << 20;
// Files of more lines are refused too: a pane's memory and time go by lines.
inline constexpr qsizetype LineLimit = qsizetype(1) << 21;
// From this many bytes on, loading and saving show the busy cursor.
inline constexpr qint64 BusyThreshold = qint64(1) << 20;

// A language file's text as a pane holds it, or why it could not be read.
struct LanguageFileText
{
    // Decoded with the code page, every line end made one CR.
    QString text;
    // Empty when the file was read; else the message the window shows,
    // "Cannot open /srv/lang/de.lan: No such file or directory" ...
    QString error;
    // ... and its cause alone: "No such file or directory".
    QString reason;
    // Whether the file's bytes read as UTF-8 text (LooksLikeUtf8), though
    // they are decoded with the code page like every language file's.
    bool looksLikeUtf8 = false;
};

// Reads the file at the path as a pane reads it: no more than LoadLimit bytes
// and LineLimit lines, from a regular file only (a folder, a FIFO or a device
// is refused, a FIFO never waited for), decoded with `codePage`, its line ends
// made single CRs.
LanguageFileText ReadLanguageFile(const QString &path, const QString &codePage);

// The bytes a text is saved as at a path, or why it cannot be saved there.
struct LanguageFileBytes
{
    // The text in the code page, its last line end made CR LF or CR LF
    // added (FileBytesFromPane).
    QByteArray bytes;
    // Empty when the text can be written; else the message the window
    // shows, "Cannot save /srv/lang/de.lan: Is a directory".
    QString error;
};

// Makes the text ready to be written at the path, refusing before anything is
// touched what cannot be replaced there (no name, a folder, a FIFO, a socket)
// and a text that the code page cannot hold.
LanguageFileBytes EncodeLanguageFile(const QString &path, const QString &text, const QString &codePage);

// Writes the bytes of EncodeLanguageFile to the path. An existing file that
// may not be written is refused; a file is replaced only once all the bytes
// are written, keeping its permissions and the link that leads to it; a
// device is written in place. On every failure the old file stays as it was.
// Returns why it failed, empty once the file holds the bytes.
QString WriteLanguageFileBytes(const QString &path, const QByteArray &bytes);

// Both in one: writes the text to the path as the Destination pane is saved.
QString WriteLanguageFile(const QString &path, const QString &text, const QString &codePage);
