#pragma once

// Reading a language file into a pane and writing the Destination pane to a
// file, through the window's services (FileHost), never through a widget.

#include "files/filehost.h"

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

struct LoadOutcome
{
    bool loaded = false;        // the file's text is in the pane
    bool looksLikeUtf8 = false; // and its bytes read as UTF-8 (LooksLikeUtf8)
};

// Replaces the whole text of the pane with the file's text (ReadLanguageFile
// under the locale's code page). Nothing happens where no ordinary, non-hidden file exists; any
// other failure is shown with host.ShowMessage and leaves the pane as it was.
// For a pane other than SourcePane and DestinationPane the file is read but
// stored nowhere. The text is read in the code page whatever the file holds;
// the outcome tells whether it looked like UTF-8, for the caller to say so.
LoadOutcome LoadFile(FileHost &host, const QString &path, Pane pane);

// What the window says after it loaded a file that looks like UTF-8 text.
QString Utf8Warning(const QString &codePage);

enum class SaveResult {
    Written,  // the file holds the Destination text, its last line end made CR LF
    Declined, // the user answered No to the overwrite question
    Failed,   // nothing was changed; description says why
};

struct SaveOutcome
{
    SaveResult result = SaveResult::Failed;
    QString description;
};

// Writes the Destination pane's text to the path, its last line end made
// CR LF or CR LF added (FileBytesFromPane), after asking before anything
// existing there is replaced; what cannot be replaced (a folder, a FIFO) and
// a text that the code page cannot hold are refused before the question. The file is replaced only once the whole text
// is written, keeping its permissions; on every failure the old file stays as
// it was.
SaveOutcome SaveDestination(FileHost &host, const QString &path);
