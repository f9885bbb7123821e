#include "spell/words.h"

#include "analysis/entry.h"
#include "analysis/placeholders.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Whether the '&' at `i` marks the next letter as an accelerator; `i` is not
// the second '&' of a literal "&&".
bool IsAccelerator(QStringView text, qsizetype i)
{
    return text[i] == u'&' && i + 1 < text.size() && text[i + 1].isLetter();
}

// Whether a word of this shape is left to the reader: numbers and codes,
// abbreviations, file names, identifiers.
bool Skipped(QStringView word)
{
    bool hasLetter = false;
    bool hasLower = false;
    for (QChar c : word) {
        if (c.isNumber() || c == u'.' || c == u'_' || c == u'@')
            return true;
        if (c.isLetter()) {
            hasLetter = true;
            // A script without case has no capitals to skip.
            hasLower = hasLower || c.isLower() || (!c.isUpper() && !c.isTitleCase());
        }
    }
    return !hasLetter || !hasLower;
}

// Whether the word [start, end) of `text` is joined to others: by '.' or '@'
// to a file name, an address or an abbreviation, by '%' to a number.
bool Joined(QStringView text, qsizetype start, qsizetype end)
{
    const QChar before = start > 0 ? text[start - 1] : QChar();
    if (before == u'@' || before == u'.' || (before == u'%' && start > 1 && IsDigit(text[start - 2])))
        return true;
    return (end < text.size() && text[end] == u'@')
           || (end + 1 < text.size() && text[end] == u'.' && text[end + 1].isLetterOrNumber());
}

// The text field with its placeholders as spaces (so that "%sFile" or
// "\nNext" leave a word) and its accelerators taken out. Character i of it
// is character at[i] of the field, and a word that begins with it begins at
// from[i], its accelerator included.
struct Plain {
    QString text;
    std::vector<qsizetype> at;
    std::vector<qsizetype> from;
};

Plain PlainText(QStringView field)
{
    QString blanked = field.toString();
    for (const Placeholder &p : FindPlaceholders(field))
        std::fill_n(blanked.begin() + p.start, p.length, u' ');
    Plain plain;
    plain.text.reserve(blanked.size());
    plain.at.reserve(size_t(blanked.size()));
    plain.from.reserve(size_t(blanked.size()));
    const auto keep = [&](qsizetype i, qsizetype from) {
        plain.text.append(blanked[i]);
        plain.at.push_back(i);
        plain.from.push_back(from);
    };
    for (qsizetype i = 0; i < blanked.size(); ++i) {
        if (blanked[i] == u'&' && i + 1 < blanked.size() && blanked[i + 1] == u'&') {
            keep(i, i);   // a literal ampersand, which breaks words
            keep(i + 1, i + 1);
            ++i;
        } else if (IsAccelerator(blanked, i)) {
            keep(i + 1, i);
            ++i;
        } else {
            keep(i, i);
        }
    }
    return plain;
}

// The words of one text field, offsets from the field's start.
void FieldWords(QStringView field, qsizetype offset, QList<WordSpan> &words)
{
    const Plain plain = PlainText(field);
    const QString &text = plain.text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype start = finder.position();
    QTextBoundaryFinder::BoundaryReasons reasons = finder.boundaryReasons();
    for (qsizetype next = finder.toNextBoundary(); next >= 0; next = finder.toNextBoundary()) {
        // Qt's Thai words can end in the space after them, and a Thai word
        // after another starts at an end of item only.
        qsizetype end = next;
        while (end > start && text[end - 1].isSpace())
            --end;
        const bool word = (reasons & QTextBoundaryFinder::StartOfItem)
                          || ((reasons & QTextBoundaryFinder::EndOfItem) && end > start && text[start].isLetter());
        if (word && !Joined(text, start, end)
            && !Skipped(QStringView(text).sliced(start, end - start))) {
            const qsizetype first = plain.from[size_t(start)];
            words.append({offset + first, plain.at[size_t(end - 1)] + 1 - first});
        }
        start = next;
        reasons = finder.boundaryReasons();
    }
}

} // namespace

QList<WordSpan> WordsToCheck(QStringView lines)
{
    QList<WordSpan> words;
    qsizetype lineStart = 0;
    while (lineStart <= lines.size()) {
        const QStringView rest = lines.sliced(lineStart);
        const EntryFields fields = SplitEntry(rest);
        if (!fields.text.isEmpty())
            FieldWords(fields.text, lineStart + fields.textStart, words);
        qsizetype lineEnd = fields.textStart + fields.text.size();
        while (lineEnd < rest.size() && !EndsLine(rest[lineEnd]))
            ++lineEnd;
        lineStart += lineEnd + 1;
    }
    return words;
}

QString SpelledForm(QStringView word)
{
    // Below the combining marks every text is in form C: most words need nothing.
    if (std::all_of(word.begin(), word.end(), [](QChar c) { return c != u'&' && c.unicode() < 0x300; }))
        return word.toString();
    QString form;
    form.reserve(word.size());
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] == u'&' && i + 1 < word.size() && word[i + 1] == u'&')
            form.append(word[i++]);   // a literal ampersand: both stay
        else if (IsAccelerator(word, i))
            continue;
        form.append(word[i]);
    }
    return form.normalized(QString::NormalizationForm_C);
}

QString WithAccelerator(QStringView was, const QString &suggestion)
{
    qsizetype at = 0;
    for (; at < was.size() && !IsAccelerator(was, at); ++at) {
        if (was[at] == u'&' && at + 1 < was.size() && was[at + 1] == u'&')
            ++at;   // a literal ampersand
    }
    if (at == was.size())
        return suggestion;
    const QString form = SpelledForm(was);
    // Where the accelerator's letter stands in the spelled form, and which letter it is.
    const qsizetype place = SpelledForm(was.first(at)).size();
    if (place >= form.size())
        return suggestion;
    const QChar letter = form.at(place).toCaseFolded();
    qsizetype prefix = 0;
    while (prefix < form.size() && prefix < suggestion.size() && form[prefix] == suggestion[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < form.size() - prefix && suffix < suggestion.size() - prefix
           && form[form.size() - 1 - suffix] == suggestion[suggestion.size() - 1 - suffix])
        ++suffix;
    qsizetype to = -1;
    if (place < prefix) {
        to = place;
    } else if (place >= form.size() - suffix) {
        to = suggestion.size() - (form.size() - place);
    } else {
        // Where the change happened: the same letter nearest to its old place.
        for (qsizetype d = 0; to < 0 && (place - d >= 0 || place + d < suggestion.size()); ++d) {
            if (place - d >= 0 && place - d < suggestion.size() && suggestion[place - d].toCaseFolded() == letter)
                to = place - d;
            else if (place + d < suggestion.size() && suggestion[place + d].toCaseFolded() == letter)
                to = place + d;
        }
    }
    if (to < 0)
        return suggestion;
    return suggestion.first(to) + u'&' + suggestion.sliced(to);
}
