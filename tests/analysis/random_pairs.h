#pragma once

// Random texts and pairs of language files made of the characters that the
// text logic treats apart: placeholders, accelerators, separators, digits of
// several scripts, brackets, addresses, spaces of several kinds, invisible
// characters, surrogate pairs, combining marks, letters of several scripts
// in both cases, and line ends. For the differential tests of analysis/.

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

// A piece of text: one of the characters, or a short run of them that some
// rule reads as one (a placeholder, an address, a word with an apostrophe).
inline QString HardPiece(QRandomGenerator &random)
{
    static const QStringList pieces = {
        // Placeholders and their characters alone.
        "%s", "%d", "%1", "%.2f", "%%", "{0}", "{name}", "\\n", "\\", "%", "{", "}",
        // Accelerators, separators, joiners of words.
        "&", "&&", ";", ",", ".", ":", "'", "\"", "_", "-", "!", "?", "...",
        // Digits of several scripts.
        "0", "7", "42", "3.14", "2,000", QString::fromUtf8("٣"), QString::fromUtf8("५"), QString::fromUtf8("１"),
        // Brackets and addresses.
        "(", ")", "[", "]", "<", ">", QString::fromUtf8("«"), QString::fromUtf8("»"), "@", "/", "www.", "http://",
        "a@b.de",
        // Spaces of several kinds.
        " ", " ", "  ", "\t", QString(QChar(0x00A0)), QString(QChar(0x2009)), QString(QChar(0x3000)),
        // Soft hyphen, zero-width and other invisible characters.
        QString(QChar(0x00AD)), QString(QChar(0x200B)), QString(QChar(0x200D)), QString(QChar(0xFEFF)),
        QString(QChar(0x2060)),
        // Beyond the first plane: a letter, a sign; and a surrogate alone.
        QString::fromUcs4(U"\U0001D400"), QString::fromUcs4(U"\U0001F600"), QString(QChar(0xD800)),
        // Combining marks.
        QString::fromUtf8("e\xCC\x81"), QString(QChar(0x0301)),
        // Letters of several scripts, both cases, and words.
        "a", "Z", "Open", "file", "it's", "e.g.", "snake_case", "a:b", "X1", QString::fromUtf8("é"),
        QString::fromUtf8("Ö"), QString::fromUtf8("ß"), QString::fromUtf8("Я"), QString::fromUtf8("ж"),
        QString::fromUtf8("Ω"), QString::fromUtf8("α"), QString::fromUtf8("日本"), QString::fromUtf8("ا"),
        QString::fromUtf8("א"), QString::fromUtf8("ก"),
        // Line ends.
        "\r", "\n", QString(QChar(0x2028)), QString(QChar(0x2029))};
    return pieces[random.bounded(int(pieces.size()))];
}

// A text of up to `most` pieces.
inline QString HardText(QRandomGenerator &random, int most)
{
    QString text;
    for (int i = random.bounded(most + 1); i > 0; --i)
        text += HardPiece(random);
    return text;
}

// A Source and a Destination of `lines` lines each, lines separated by
// `separator`: keywords that most Source lines hold once, some twice, some
// only one side holds; the Destination mostly in the Source's order, its
// texts the Source's, empty, the Source's with a piece more, a translation
// that passes or fails the quality checks, or any text; prefixes, info
// fields, lines without fields or without a text.
inline std::array<QString, 2> RandomPair(QRandomGenerator &random, int lines, QChar separator = QChar(13))
{
    static const QStringList named = {"Key.1", QString::fromUtf8("Schlüssel"), "a b", "%s"};
    static const QStringList sourceTexts = {"Open %s files", "Open the file.", "Save %1 of %2", "&Close",
                                            "Visit www.example.org", "Level 3", "Name:", "(optional)",
                                            "Don't stop", "Open", "  Indented", "USB"};
    static const QStringList translations = {
        "Öffne %s Dateien", "Die Datei öffnen.", "%1 von %2 speichern", "&Schließen", "Schließen",
        "Besuche www.example.org", "Stufe 4", "Name:", "(optional", "nicht nicht anhalten", "öffnen",
        "Öffnen  jetzt", QString::fromUtf8("Auf\u200B"), "USB", "Datei %d"};
    static const QStringList prefixes = {"", "", "", "", "x", "pre", "long prefix "};
    const auto keyword = [&random, lines]() -> QString {
        switch (random.bounded(12)) {
        case 0: return QString();
        case 1: return named[random.bounded(int(named.size()))];
        default: return QStringLiteral("K%1").arg(random.bounded(lines + lines / 4 + 1));
        }
    };
    const auto line = [&random](const QString &key, const QString &text) {
        if (random.bounded(12) == 0)
            return random.bounded(2) ? QString() : HardText(random, 4);
        QString entry = prefixes[random.bounded(int(prefixes.size()))] + u';' + key;
        if (random.bounded(10) != 0)
            entry += u';' + text;
        if (random.bounded(3) == 0)
            entry += u';' + HardText(random, 3);
        return entry;
    };
    QStringList source;
    std::vector<std::pair<QString, QString>> entries;
    for (int i = 0; i < lines; ++i) {
        const QString key = keyword();
        const QString text = random.bounded(4) ? sourceTexts[random.bounded(int(sourceTexts.size()))]
                                               : HardText(random, 8);
        entries.emplace_back(key, text);
        source << line(key, text);
    }
    QStringList destination;
    for (int i = 0; i < lines; ++i) {
        const auto &[key, text] = entries[size_t(random.bounded(5) ? i : random.bounded(lines))];
        QString translation;
        switch (random.bounded(6)) {
        case 0: translation = text; break;
        case 1: break;
        case 2: translation = text + HardPiece(random); break;
        case 3: translation = HardText(random, 8); break;
        default: translation = translations[random.bounded(int(translations.size()))]; break;
        }
        destination << line(random.bounded(8) ? key : keyword(), translation);
    }
    return {source.join(separator), destination.join(separator)};
}
