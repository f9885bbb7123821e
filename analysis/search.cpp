#include "analysis/search.h"

#include "analysis/analysis.h"
#include "analysis/entry.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <memory>

namespace {

// The groups a replacement can name: \0 to \9.
constexpr int ReplacementGroups = 10;

qsizetype LineStart(QStringView text, qsizetype position)
{
    return position == 0 ? 0 : text.lastIndexOf(LineSeparator, position - 1) + 1;
}

qsizetype LineEnd(QStringView text, qsizetype position)
{
    const qsizetype found = text.indexOf(LineSeparator, position);
    return found < 0 ? text.size() : found;
}

// The text searched: the caller's own, unless it holds a lone surrogate,
// which the matcher must never meet unchecked; then a copy where each is
// U+FFFD, offsets unchanged.
class Subject
{
public:
    explicit Subject(QStringView text) : m_view(text)
    {
        if (text.isValidUtf16())
            return;
        m_copy = text.toString();
        for (qsizetype i = 0; i < m_copy.size(); ++i) {
            const QChar c = m_copy[i];
            if (c.isHighSurrogate() && i + 1 < m_copy.size() && m_copy[i + 1].isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                m_copy[i] = QChar::ReplacementCharacter;
        }
        m_view = m_copy;
    }
    QStringView View() const { return m_view; }

private:
    QString m_copy;
    QStringView m_view;
};

// True when no word boundary can stand between `before` and `after`: two
// letters or digits of the alphabetic scripts up to Armenian, which the
// Unicode word rules always join. Spares the boundary finder the most common
// candidates, such as a word found inside a longer one.
bool InsideWord(QChar before, QChar after)
{
    const auto joined = [](QChar c) { return c.unicode() < 0x0590 && (c.isLetter() || c.isDigit()); };
    return joined(before) && joined(after);
}
// The same characters as a pattern.
const QLatin1String JoinedCharacter("[\\x{0}-\\x{58F}](?<=[\\p{L}\\p{Nd}])");

} // namespace

// The line around a candidate, its text field and, for whole words, its
// word boundaries; kept while the candidates stay in it.
struct TextSearch::Line {
    qsizetype start = 0;
    qsizetype end = -1;
    qsizetype fieldStart = 0;
    qsizetype fieldEnd = 0;
    std::unique_ptr<QTextBoundaryFinder> words;

    bool Holds(qsizetype position) const { return position >= start && position < end; }

    void Around(QStringView text, qsizetype position)
    {
        start = LineStart(text, position);
        end = LineEnd(text, position);
        // A line with fewer than two ';' has an empty text field at its end.
        const EntryFields fields = SplitEntry(text.sliced(start, end - start));
        fieldStart = start + fields.textStart;
        fieldEnd = fieldStart + fields.text.size();
        words.reset();
    }

    bool AtWordBoundaries(QStringView text, const SearchMatch &match)
    {
        for (qsizetype position : {match.End(), match.start}) {
            if (position > start && position < end && InsideWord(text[position - 1], text[position]))
                return false;
        }
        if (!words)
            words = std::make_unique<QTextBoundaryFinder>(QTextBoundaryFinder::Word,
                                                          text.sliced(start, end - start));
        for (qsizetype position : {match.start, match.End()}) {
            words->setPosition(position - start);
            if (!words->isAtBoundary())
                return false;
        }
        return true;
    }
};

bool ShiftsFields(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c == FieldSeparator || EndsLine(c); });
}

TextSearch::TextSearch(const QString &pattern, SearchOptions options)
    : m_options(options), m_empty(pattern.isEmpty())
{
    if (m_empty)
        return;
    // CR ends a line for '^', '$' and '.'; an empty match is none.
    QRegularExpression::PatternOptions patternOptions =
        QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
    if (!options.matchCase)
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    QString body = options.regularExpression ? pattern : QRegularExpression::escape(pattern);
    if (options.wholeWords) {
        // The matcher itself passes the ends that InsideWord rules out; the
        // boundary finder judges the rest.
        const QString edge = QStringLiteral("(?:(?<!%1)|(?!%1))").arg(JoinedCharacter);
        body = edge + QStringLiteral("(?:") + body + QStringLiteral(")") + edge;
    }
    m_expression.setPattern(QStringLiteral("(*CR)(*NOTEMPTY)") + body);
    m_expression.setPatternOptions(patternOptions);
    m_expression.optimize();
}

bool TextSearch::IsValid() const
{
    return !m_empty && m_expression.isValid();
}

QString TextSearch::ErrorString() const
{
    return m_empty || m_expression.isValid() ? QString() : m_expression.errorString();
}

SearchMatch TextSearch::Hit(QStringView subject, qsizetype from) const
{
    // The subject was checked once for the whole search (Subject).
    const QRegularExpressionMatch found = m_expression.match(
        subject, from, QRegularExpression::NormalMatch,
        QRegularExpression::DontCheckSubjectStringMatchOption);
    if (!found.hasMatch())
        return {};
    SearchMatch match{found.capturedStart(), found.capturedLength(), {}};
    if (m_options.regularExpression) {
        const int groups = std::min(found.lastCapturedIndex() + 1, ReplacementGroups);
        for (int group = 0; group < groups; ++group)
            match.groups.append(found.captured(group));
    }
    return match;
}

// The first match starting in [from, to). The matcher sees the text up to
// the end of the line of `to`; a candidate that runs over its line's end
// (or its text field's) is sought again within that bound.
SearchMatch TextSearch::Scan(QStringView text, qsizetype from, qsizetype to) const
{
    const QStringView subject = text.first(LineEnd(text, std::min(to, text.size())));
    Line line;
    qsizetype position = from;
    while (position < to) {
        SearchMatch match = Hit(subject, position);
        if (!match.Found() || match.start >= to)
            return {};
        if (!line.Holds(match.start))
            line.Around(text, match.start);
        if (match.start == line.end) {
            // It starts with the CR that ends a line.
            position = match.start + 1;
            continue;
        }
        const bool field = m_options.textsOnly;
        const qsizetype low = field ? line.fieldStart : line.start;
        const qsizetype high = field ? line.fieldEnd : line.end;
        if (match.start >= high) {
            position = line.end + 1;
            continue;
        }
        if (match.start < low) {
            position = low;
            continue;
        }
        if (match.End() > high) {
            match = Hit(text.first(high), match.start);
            if (!match.Found()) {
                position = line.end + 1;
                continue;
            }
        }
        if (m_options.wholeWords && !line.AtWordBoundaries(text, match)) {
            position = match.start + 1;
            continue;
        }
        return match.start < to ? match : SearchMatch();
    }
    return {};
}

// The last match starting in [from, to): the matches of ever longer
// stretches of whole lines before `to`, left to right.
SearchMatch TextSearch::Last(QStringView text, qsizetype from, qsizetype to) const
{
    qsizetype stretch = 1 << 16;
    qsizetype stretchEnd = to;
    while (stretchEnd > from) {
        const qsizetype stretchStart =
            std::max(from, LineStart(text, std::max(from, stretchEnd - stretch)));
        SearchMatch last;
        for (SearchMatch match = Scan(text, stretchStart, stretchEnd); match.Found();
             match = Scan(text, match.End(), stretchEnd))
            last = match;
        if (last.Found())
            return last;
        stretchEnd = stretchStart;
        stretch *= 2;
    }
    return {};
}

FoundMatch TextSearch::Next(QStringView text, qsizetype from) const
{
    if (!IsValid())
        return {};
    const Subject subject(text);
    const QStringView view = subject.View();
    from = std::clamp<qsizetype>(from, 0, view.size());
    if (SearchMatch match = Scan(view, from, view.size()); match.Found())
        return {match, false};
    return {Scan(view, 0, from), true};
}

FoundMatch TextSearch::Previous(QStringView text, qsizetype from) const
{
    if (!IsValid())
        return {};
    const Subject subject(text);
    const QStringView view = subject.View();
    from = std::clamp<qsizetype>(from, 0, view.size());
    if (SearchMatch match = Last(view, 0, from); match.Found())
        return {match, false};
    return {Last(view, from, view.size()), true};
}

SearchMatch TextSearch::At(QStringView text, qsizetype start, qsizetype length) const
{
    if (!IsValid() || start < 0 || start >= text.size())
        return {};
    const Subject subject(text);
    SearchMatch match = Scan(subject.View(), start, start + 1);
    return match.start == start && match.length == length ? match : SearchMatch();
}

QString TextSearch::Replacement(const QString &replacement, const SearchMatch &match) const
{
    if (!m_options.regularExpression)
        return replacement;
    QString result;
    result.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        const QChar next = i + 1 < replacement.size() ? replacement[i + 1] : QChar();
        if (c != u'\\' || next.isNull()) {
            result += c;
        } else if (next == u'\\') {
            result += c;
            ++i;
        } else if (next >= u'0' && next <= u'9') {
            const qsizetype group = next.unicode() - u'0';
            if (group < match.groups.size())
                result += match.groups[group];
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

ReplacePlan TextSearch::PlanReplaceAll(QStringView text, const QString &replacement) const
{
    ReplacePlan plan;
    if (!IsValid())
        return plan;
    const Subject subject(text);
    const QStringView view = subject.View();
    for (SearchMatch match = Scan(view, 0, view.size()); match.Found();
         match = Scan(view, match.End(), view.size())) {
        QString replaced = Replacement(replacement, match);
        if (m_options.textsOnly && ShiftsFields(replaced))
            return {{}, true};
        plan.edits.push_back({match.start, match.length, std::move(replaced)});
    }
    return plan;
}
