#include "analysis/search.h"

#include "analysis/analysis.h"
#include "analysis/entry.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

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

PCRE2_SPTR16 Units(QStringView text)
{
    return reinterpret_cast<PCRE2_SPTR16>(text.utf16());
}

// Compiled and, where the machine allows, made native; none when it does not
// compile, `error` then saying why.
pcre2_code_16 *Compiled(QStringView pattern, uint32_t options, QString *error)
{
    pcre2_compile_context_16 *context = pcre2_compile_context_create_16(nullptr);
    // CR ends a line for '^', '$' and '.'.
    pcre2_set_newline_16(context, PCRE2_NEWLINE_CR);
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code_16 *compiled = pcre2_compile_16(Units(pattern), PCRE2_SIZE(pattern.size()), options, &code,
                                               &offset, context);
    pcre2_compile_context_free_16(context);
    if (!compiled) {
        if (error) {
            PCRE2_UCHAR16 message[256];
            const int length = pcre2_get_error_message_16(code, message, std::size(message));
            *error = QString::fromUtf16(reinterpret_cast<const char16_t *>(message), std::max(length, 0));
        }
        return nullptr;
    }
    // Without the native code the interpreter matches alike, only slower.
    pcre2_jit_compile_16(compiled, PCRE2_JIT_COMPLETE);
    return compiled;
}

} // namespace

// A regular expression as compiled once for a search and its copies. With
// whole words its ends are also held to the characters InsideWord joins, so
// that the matcher itself passes such ends (it may then take another
// alternative or length at the same start); the boundary finder judges the
// rest.
class TextSearch::Pattern
{
public:
    Pattern(const QString &pattern, const SearchOptions &options, QString *error)
    {
        uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE;
        if (!options.matchCase)
            flags |= PCRE2_CASELESS;
        // Whether it compiles, and what it means, is the pattern's own. A
        // plain text of a usual length is quoted, every character but a
        // letter, a digit and '_' (the engine's literal mode seeks it at half
        // the speed).
        m_code = Compiled(options.regularExpression ? pattern : QRegularExpression::escape(pattern), flags, error);
        if (!m_code || !options.wholeWords || !options.regularExpression)
            return;
        // \E ends a \Q the pattern leaves open and means nothing else. Where
        // the pattern cannot stand inside a group (a leading verb, an open
        // comment), it is matched as it is.
        const QString edge = QStringLiteral("(?:(?<!%1)|(?!%1))").arg(JoinedCharacter);
        const QString held = edge + QStringLiteral("(?:") + pattern + QStringLiteral("\\E)") + edge;
        if (pcre2_code_16 *code = Compiled(held, flags, nullptr)) {
            pcre2_code_free_16(m_code);
            m_code = code;
        }
    }
    ~Pattern() { pcre2_code_free_16(m_code); }
    Pattern(const Pattern &) = delete;
    Pattern &operator=(const Pattern &) = delete;

    bool IsValid() const { return m_code != nullptr; }
    const pcre2_code_16 *Code() const { return m_code; }

private:
    pcre2_code_16 *m_code = nullptr;
};

// A plain text longer than Qt's own search is made for: its skips stop at
// 255 characters, and a long text that repeats itself then costs its length
// at nearly every place of the text searched. Knuth-Morris-Pratt reads each
// character searched once, whatever the text sought.
class TextSearch::Literal
{
public:
    static constexpr qsizetype From = 256;

    Literal(const QString &text, bool matchCase) : m_fold(!matchCase), m_units(text.size()), m_border(text.size())
    {
        for (qsizetype i = 0; i < text.size(); ++i)
            m_units[i] = Folded(text[i]);
        // m_border[i]: the length of the longest proper prefix of the text's
        // first i + 1 units that also ends them.
        qsizetype length = 0;
        for (qsizetype i = 1; i < qsizetype(m_units.size()); ++i) {
            while (length > 0 && m_units[i] != m_units[length])
                length = m_border[length - 1];
            if (m_units[i] == m_units[length])
                ++length;
            m_border[i] = length;
        }
    }

    // The first place of the text in `text` at or after `from`; -1 for none.
    qsizetype IndexIn(QStringView text, qsizetype from) const
    {
        const qsizetype size = qsizetype(m_units.size());
        qsizetype matched = 0;
        for (qsizetype i = std::max<qsizetype>(from, 0); i < text.size(); ++i) {
            const char16_t c = Folded(text[i]);
            while (matched > 0 && c != m_units[matched])
                matched = m_border[matched - 1];
            if (c == m_units[matched] && ++matched == size)
                return i - size + 1;
        }
        return -1;
    }

private:
    // Case folded one unit at a time, as Qt's own search folds.
    char16_t Folded(QChar c) const { return m_fold ? char16_t(QChar::toCaseFolded(char32_t(c.unicode()))) : c.unicode(); }

    const bool m_fold;
    std::vector<char16_t> m_units;
    std::vector<qsizetype> m_border;
};

// One call of a search: the text as searched, the matcher's working memory
// (never shared between threads), and how the search ends.
class TextSearch::Run
{
public:
    Run(const TextSearch &search, QStringView text, SearchControl *control)
        : m_subject(text), m_control(control)
    {
        const Pattern *pattern = search.m_pattern ? search.m_pattern.get() : search.m_plain.get();
        if (!pattern)
            return;
        m_code = pattern->Code();
        m_data = pcre2_match_data_create_from_pattern_16(m_code, nullptr);
        m_context = pcre2_match_context_create_16(nullptr);
        m_stack = pcre2_jit_stack_create_16(32 * 1024, 512 * 1024, nullptr);
        pcre2_jit_stack_assign_16(m_context, nullptr, m_stack);
    }
    ~Run()
    {
        pcre2_jit_stack_free_16(m_stack);
        pcre2_match_context_free_16(m_context);
        pcre2_match_data_free_16(m_data);
    }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    QStringView Text() const { return m_subject.View(); }

    // False once the search has ended: stopped, or the engine gave up.
    bool Going()
    {
        if (end == SearchEnd::Finished && m_control && m_control->stop.load(std::memory_order_relaxed))
            end = SearchEnd::Stopped;
        return end == SearchEnd::Finished;
    }
    void Reached(qsizetype position)
    {
        if (m_control)
            m_control->position.store(position, std::memory_order_relaxed);
    }

    // The first match in `subject` starting at or after `offset`: its
    // offsets and those of its groups (PCRE2_UNSET for a group that took
    // nothing) in Groups(); false when there is none or the engine gave up,
    // which `end` then says.
    bool Match(QStringView subject, qsizetype offset, qsizetype lineStart)
    {
        // Never between the halves of a surrogate pair.
        if (offset > 0 && offset < subject.size() && subject[offset].isLowSurrogate()
            && subject[offset - 1].isHighSurrogate())
            ++offset;
        if (offset >= subject.size())
            return false;
        // The subject was checked once for the whole search (Subject).
        const int result = pcre2_match_16(m_code, Units(subject), PCRE2_SIZE(subject.size()), PCRE2_SIZE(offset),
                                          PCRE2_NOTEMPTY | PCRE2_NO_UTF_CHECK, m_data, m_context);
        if (result == PCRE2_ERROR_NOMATCH)
            return false;
        if (result < 0) {
            // The match, depth or heap limit, or the native code's stack:
            // the line cannot be searched, which is no miss.
            end = SearchEnd::TooComplex;
            where = lineStart;
            return false;
        }
        m_pairs = result;
        return true;
    }
    // The first place of a plain text in `subject` at or after `offset`;
    // -1 for none.
    qsizetype Find(QStringView subject, qsizetype offset)
    {
        if (offset >= subject.size())
            return -1;
        const int result = pcre2_match_16(m_code, Units(subject), PCRE2_SIZE(subject.size()), PCRE2_SIZE(offset),
                                          PCRE2_NO_UTF_CHECK, m_data, m_context);
        return result > 0 ? qsizetype(Groups()[0]) : -1;
    }
    const PCRE2_SIZE *Groups() const { return pcre2_get_ovector_pointer_16(m_data); }
    int GroupCount() const { return m_pairs; }

    SearchEnd end = SearchEnd::Finished;
    qsizetype where = -1;

private:
    Subject m_subject;
    SearchControl *m_control;
    const pcre2_code_16 *m_code = nullptr;
    pcre2_match_data_16 *m_data = nullptr;
    pcre2_match_context_16 *m_context = nullptr;
    pcre2_jit_stack_16 *m_stack = nullptr;
    int m_pairs = 0;
};

// The line around a position, the stretch of it a match must lie in (its
// text field, or the whole line) and, for whole words, the stretch's word
// boundaries; kept while the candidates stay in it.
struct TextSearch::Line {
    qsizetype start = 0;
    qsizetype end = -1;
    qsizetype low = 0;
    qsizetype high = 0;
    std::unique_ptr<QTextBoundaryFinder> words;

    bool Holds(qsizetype position) const { return position >= start && position < end; }
    QStringView Searched(QStringView text) const { return text.sliced(low, high - low); }

    void Around(QStringView text, qsizetype position, bool textsOnly)
    {
        start = LineStart(text, position);
        end = LineEnd(text, position);
        low = start;
        high = end;
        if (textsOnly) {
            // A line with fewer than two ';' has an empty text field at its end.
            const EntryFields fields = SplitEntry(text.sliced(start, end - start));
            low = start + fields.textStart;
            high = low + fields.text.size();
        }
        words.reset();
    }

    bool AtWordBoundaries(QStringView text, const SearchMatch &match)
    {
        for (qsizetype position : {match.End(), match.start}) {
            if (position > low && position < high && InsideWord(text[position - 1], text[position]))
                return false;
        }
        if (!words)
            words = std::make_unique<QTextBoundaryFinder>(QTextBoundaryFinder::Word, Searched(text));
        for (qsizetype position : {match.start, match.End()}) {
            words->setPosition(position - low);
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

qsizetype LineNumberAt(QStringView text, qsizetype offset)
{
    return text.first(std::clamp<qsizetype>(offset, 0, text.size())).count(LineSeparator);
}

TextSearch::TextSearch(const QString &pattern, SearchOptions options)
    : m_options(options), m_text(pattern)
{
    if (!pattern.isEmpty() && options.regularExpression)
        m_pattern = std::make_shared<const Pattern>(pattern, options, &m_error);
    else if (pattern.size() < Literal::From && !pattern.isEmpty())
        m_plain = std::make_shared<const Pattern>(pattern, options, nullptr);
    // A long text, or one the engine refuses (a lone surrogate).
    if (!pattern.isEmpty() && !options.regularExpression && !(m_plain && m_plain->IsValid())) {
        m_plain.reset();
        m_literal = std::make_shared<const Literal>(pattern, options.matchCase);
    }
}

// The first place of a plain search's text in `text` at or after `from`.
qsizetype TextSearch::IndexIn(Run &run, QStringView text, qsizetype from) const
{
    if (m_literal)
        return m_literal->IndexIn(text, from);
    return run.Find(text, from);
}

bool TextSearch::IsValid() const
{
    return !m_text.isEmpty() && (!m_options.regularExpression || m_pattern->IsValid());
}

QString TextSearch::ErrorString() const
{
    return m_error;
}

// The first match in the searched stretch of `line` starting at or after
// `from`.
SearchMatch TextSearch::Hit(Run &run, Line &line, qsizetype from) const
{
    const QStringView text = run.Text();
    const QStringView searched = line.Searched(text);
    for (qsizetype offset = std::max(from, line.low) - line.low; offset < searched.size();) {
        SearchMatch match;
        if (m_pattern) {
            if (!run.Match(searched, offset, line.start))
                return {};
            const PCRE2_SIZE *groups = run.Groups();
            match = {line.low + qsizetype(groups[0]), qsizetype(groups[1] - groups[0]), {}};
            const int count = std::min(run.GroupCount(), ReplacementGroups);
            for (int group = 0; group < count; ++group) {
                const PCRE2_SIZE first = groups[2 * group];
                match.groups.append(first == PCRE2_UNSET
                                        ? QString()
                                        : searched.sliced(first, groups[2 * group + 1] - first).toString());
            }
        } else {
            const qsizetype found = IndexIn(run, searched, offset);
            if (found < 0)
                return {};
            match = {line.low + found, m_text.size(), {}};
        }
        if (!m_options.wholeWords || line.AtWordBoundaries(text, match))
            return match;
        offset = match.start - line.low + 1;
    }
    return {};
}

// The first match starting in [from, to), line by line; a plain search
// goes from one place of its text to the next.
SearchMatch TextSearch::Scan(Run &run, qsizetype from, qsizetype to) const
{
    const QStringView text = run.Text();
    Line line;
    qsizetype position = from;
    while (position < to && run.Going()) {
        if (!m_pattern) {
            const qsizetype found = IndexIn(run, text, position);
            if (found < 0 || found >= to)
                return {};
            position = found;
        }
        run.Reached(position);
        if (!line.Holds(position))
            line.Around(text, position, m_options.textsOnly);
        const SearchMatch match = Hit(run, line, position);
        if (match.Found())
            return match.start < to ? match : SearchMatch();
        position = line.end + 1;
    }
    return {};
}

// The last match starting in [from, to): the last of a line's matches, left
// to right, line by line back from `to`.
SearchMatch TextSearch::Last(Run &run, qsizetype from, qsizetype to) const
{
    const QStringView text = run.Text();
    const Qt::CaseSensitivity cs = m_options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    Line line;
    qsizetype before = to;
    while (before > from && run.Going()) {
        qsizetype position = before - 1;
        // A short plain text goes back from one place of it to the one
        // before; a long one line by line, as a pattern does.
        if (!m_pattern && !m_literal) {
            position = text.lastIndexOf(m_text, position, cs);
            if (position < from)
                return {};
        }
        run.Reached(position);
        line.Around(text, position, m_options.textsOnly);
        SearchMatch last;
        for (SearchMatch match = Hit(run, line, from); match.Found() && match.start < before;
             match = Hit(run, line, match.End()))
            last = match;
        if (last.Found())
            return last;
        before = line.start;
    }
    return {};
}

FoundMatch TextSearch::Next(QStringView text, qsizetype from, SearchControl *control) const
{
    if (!IsValid())
        return {};
    Run run(*this, text, control);
    from = std::clamp<qsizetype>(from, 0, text.size());
    FoundMatch found{Scan(run, from, text.size()), false};
    if (!found.match.Found() && run.end == SearchEnd::Finished)
        found = {Scan(run, 0, from), true};
    found.end = run.end;
    found.where = run.where;
    if (found.end != SearchEnd::Finished)
        found.match = {};
    return found;
}

FoundMatch TextSearch::Previous(QStringView text, qsizetype from, SearchControl *control) const
{
    if (!IsValid())
        return {};
    Run run(*this, text, control);
    from = std::clamp<qsizetype>(from, 0, text.size());
    FoundMatch found{Last(run, 0, from), false};
    if (!found.match.Found() && run.end == SearchEnd::Finished)
        found = {Last(run, from, text.size()), true};
    found.end = run.end;
    found.where = run.where;
    if (found.end != SearchEnd::Finished)
        found.match = {};
    return found;
}

SearchMatch TextSearch::At(QStringView text, qsizetype start, qsizetype length) const
{
    if (!IsValid() || start < 0 || start >= text.size())
        return {};
    Run run(*this, text, nullptr);
    SearchMatch match = Scan(run, start, start + 1);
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

ReplacePlan TextSearch::PlanReplaceAll(QStringView text, const QString &replacement,
                                       SearchControl *control) const
{
    ReplacePlan plan;
    if (!IsValid())
        return plan;
    Run run(*this, text, control);
    for (SearchMatch match = Scan(run, 0, text.size()); match.Found(); match = Scan(run, match.End(), text.size())) {
        QString replaced = Replacement(replacement, match);
        if (m_options.textsOnly && ShiftsFields(replaced))
            return {{}, true};
        plan.edits.push_back({match.start, match.length, std::move(replaced)});
    }
    if (run.end != SearchEnd::Finished)
        return {{}, false, run.end, run.where};
    return plan;
}
