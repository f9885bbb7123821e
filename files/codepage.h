#pragma once

// Conversion between the bytes of a language file and the text of a pane.
// Pure functions of their arguments (SystemCodePage reads the environment):
// nothing here opens a file or touches a widget.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The Windows ANSI code page of a POSIX locale name such as "ru_RU.UTF-8",
// chosen by its language and, for a language written in two scripts, by its
// modifier ("sr_RS@latin" windows-1250, "sr_RS" windows-1251): "windows-1252"
// for C, POSIX, an empty name and every language without a code page of its own.
QString CodePageForLocale(QStringView locale);

// The code page of this process: the locale from LC_ALL, else LC_CTYPE, else
// LANG (an empty variable counts as unset).
QString SystemCodePage();

// Whether Qt can convert with the code page on this system.
bool CodePageAvailable(const QString &codePage);

// Every CR LF, every lone LF and every lone CR becomes one CR; nothing else
// changes, and a text without a line end at its end gets none.
QString NormalizeLineEnds(QStringView text);

// One character per byte. A byte that the code page leaves undefined becomes
// the private-use character U+F700 + byte, so that it is written back as it came.
QString DecodeBytes(QByteArrayView bytes, const QString &codePage);

// The first character of a text that the code page cannot hold. Lines and
// columns count from 1; CR LF, a lone CR and a lone LF each end a line, and a
// surrogate pair is one character.
struct UnencodableCharacter
{
    char32_t character = 0;
    qsizetype line = 0;
    qsizetype column = 0;
};

// Either the bytes of the whole text or, when the code page cannot hold all
// of it, the first character that it cannot hold (and no bytes).
struct EncodedText
{
    QByteArray bytes;
    std::optional<UnencodableCharacter> unencodable;
};

// One byte per character; the inverse of DecodeBytes. A character is taken
// only if its byte decodes back to it, so nothing is replaced by a look-alike.
// A character that the code page lacks but holds as its canonical
// decomposition ("ế" under windows-1258 as "ê" and U+0301) is written so,
// recomposed as far as the code page holds composites.
EncodedText EncodeText(QStringView text, const QString &codePage);

// The bytes of a language file as a pane holds them: decoded, line ends made
// CR. Counts the lines on the way into `lines` when it is given: one for each
// line end, and one for a last line without a line end.
QString PaneTextFromFile(QByteArrayView bytes, const QString &codePage, qsizetype *lines = nullptr);

// Whether PaneTextInSlices decodes with the code page: one that decodes byte
// by byte.
bool DecodesInSlices(const QString &codePage);

struct ByteTable;

// LooksLikeUtf8 of bytes that come a slice at a time, each slice looked at
// once as it comes.
class Utf8Look
{
public:
    void Add(QByteArrayView bytes);
    // LooksLikeUtf8 of all the bytes added.
    bool Result() const { return m_high && !m_broken && m_needed == 0; }
    // Whether the bytes added end inside a character.
    bool Pending() const { return m_needed != 0; }

private:
    // Whether a byte above ASCII came, and whether the bytes broke the form.
    bool m_high = false;
    bool m_broken = false;
    // The continuation bytes the character begun still needs, and the
    // range the next of them must lie in.
    int m_needed = 0;
    uchar m_lowest = 0x80;
    uchar m_highest = 0xBF;
};

// PaneTextFromFile and LooksLikeUtf8 of bytes that come a slice at a time,
// as a file is read: each slice is decoded as it comes, while it is still in
// the processor's cache, straight into the text's own buffer, whose pages
// are mapped a slice's worth at a time just before they are written (rather
// than a page fault for each). The bytes are never held whole. Only for a code page that
// DecodesInSlices.
class PaneTextInSlices
{
public:
    // Makes room for the characters of `expected` bytes at once; the room
    // grows if more come.
    PaneTextInSlices(const QString &codePage, qsizetype expected);
    // The next bytes.
    void Add(QByteArrayView bytes);
    // What PaneTextFromFile makes of all the bytes added, its lines counted
    // into `lines`; the last call.
    QString TakeText(qsizetype *lines);
    // LooksLikeUtf8 of all the bytes added.
    bool LooksLikeUtf8() const { return m_utf8.Result(); }

private:
    // Room for `characters` characters, their pages mapped.
    void MakeRoom(qsizetype characters);

    const ByteTable *m_table = nullptr;
    QString m_text;
    // The characters written, and the line ends among them.
    qsizetype m_size = 0;
    qsizetype m_lineEnds = 0;
    // A CR that ended the last bytes, held until the next bytes tell
    // whether an LF follows it.
    bool m_heldCR = false;
    // The address up to which the text's pages are mapped.
    quintptr m_mappedTo = 0;
    Utf8Look m_utf8;
};

// The bytes written for a pane's text: the text, then CR LF, which takes the
// place of the text's own last line end (CR LF, CR or LF) where it has one.
EncodedText FileBytesFromPane(QStringView paneText, const QString &codePage);

// Whether text decoded with the code page may hold a line end other than CR
// and LF (U+2028, U+2029, U+FDD0, U+FDD1), which a pane takes as a line end
// too: false only for a code page known to decode no byte to one.
bool DecodesOtherLineEnds(const QString &codePage);

// Whether the bytes read as UTF-8 text rather than as a code page's: all of
// them are well-formed UTF-8 (no overlong form, no surrogate, nothing past
// U+10FFFF, no sequence cut short) and at least one character takes more than
// one byte. Pure ASCII reads the same either way and is not UTF-8 in this
// sense. Text in a code page is almost never well-formed UTF-8 once it holds
// a letter above ASCII (German "Größe" is not: "ö" is followed by "ß", no
// continuation byte); where it is ("Ã¤" written on purpose), it is taken for
// UTF-8.
bool LooksLikeUtf8(QByteArrayView bytes);
