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

// Whether PaneTextInPlace decodes with the code page: one that decodes byte
// by byte.
bool DecodesInPlace(const QString &codePage);

// The room in bytes that PaneTextInPlace needs between the start of a text's
// buffer and the bytes, beyond the bytes' own number.
inline constexpr qsizetype InPlaceRoom = 32;

// PaneTextFromFile for bytes that stand in the buffer of `text` itself,
// `size` of them from the character `at` on (2 * at >= size + InPlaceRoom),
// so that a file is read where its text goes and never held twice: `text`
// becomes what PaneTextFromFile makes of the bytes. Returns the number of
// lines. Only for a code page that DecodesInPlace.
qsizetype PaneTextInPlace(QString &text, qsizetype at, qsizetype size, const QString &codePage);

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
