#include "analysis/reasons.h"

#include "analysis/outdated.h"
#include "analysis/parts.h"
#include "analysis/textscan.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// A Source text longer than this is tallied in parts, on threads.
constexpr qsizetype WorthAThread = 1 << 16;
constexpr qsizetype PartsOfABuild = 4;
// The same for a Source given as its lines' fields.
constexpr qsizetype LinesWorthAThread = 1 << 11;

bool HasLetterOrDigit(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (QChar::isLetter(c) || QChar::isDigit(c))
            return true;
    }
    return false;
}

// What a character of printable ASCII is to a word, for counting words
// without the word boundaries' tables.
enum class AsciiWordPart : quint8 {
    // Outside printable ASCII, or the underscore, which joins runs of
    // letters and digits wherever it stands: the tables count.
    Unknown,
    Boundary,
    LetterOrDigit,
    // Joins two runs of letters or digits into one word where it stands
    // between them: an apostrophe, a full stop, a comma, a colon, a
    // semicolon, a quotation mark.
    Joining,
};

constexpr std::array<AsciiWordPart, 128> AsciiWordParts = [] {
    std::array<AsciiWordPart, 128> parts{};
    for (char16_t c = 0x20; c < 0x7F; ++c) {
        const bool letterOrDigit = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        const bool joining = c == u'\'' || c == u'.' || c == u',' || c == u':' || c == u';' || c == u'"';
        parts[c] = letterOrDigit ? AsciiWordPart::LetterOrDigit
            : joining            ? AsciiWordPart::Joining
            : c == u'_'          ? AsciiWordPart::Unknown
                                 : AsciiWordPart::Boundary;
    }
    return parts;
}();

constexpr AsciiWordPart PartOf(char16_t c)
{
    return c < 128 ? AsciiWordParts[c] : AsciiWordPart::Unknown;
}

#ifdef __SSE2__
// The parts of sixteen units, a bit a unit: letters and digits, the joining
// characters, and the unknown ones.
struct BlockParts {
    unsigned letters;
    unsigned joining;
    unsigned unknown;
};

BlockParts PartsOfBlock(const char16_t *units)
{
    // Sixteen units in sixteen bytes, with signed saturation: the units from
    // U+0080 to U+7FFF become 0x7F, those from U+8000 on 0x80, both unknown.
    const __m128i bytes = _mm_packs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(units)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + 8)));
    const auto is = [&bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    // Byte ranges, the bytes taken as signed: 0x80 lies below every one.
    const auto within = [](__m128i b, char first, char last) {
        return _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8(char(first - 1))),
                             _mm_cmplt_epi8(b, _mm_set1_epi8(char(last + 1))));
    };
    // Upper case letters to lower case; no other byte becomes a letter.
    const __m128i lower = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
    const __m128i letters = _mm_or_si128(within(bytes, '0', '9'), within(lower, 'a', 'z'));
    const __m128i joining = _mm_or_si128(_mm_or_si128(is('\''), is('.')),
                                         _mm_or_si128(_mm_or_si128(is(','), is(':')), _mm_or_si128(is(';'), is('"'))));
    const __m128i unknown =
        _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)), _mm_or_si128(is(0x7F), is('_')));
    return {unsigned(_mm_movemask_epi8(letters)), unsigned(_mm_movemask_epi8(joining)),
            unsigned(_mm_movemask_epi8(unknown))};
}

// The bits set of sixteen, without a call where the machine counts none itself.
int BitCount(unsigned bits)
{
    bits = bits - ((bits >> 1) & 0x5555);
    bits = (bits & 0x3333) + ((bits >> 2) & 0x3333);
    bits = (bits + (bits >> 4)) & 0x0F0F;
    return int((bits + (bits >> 8)) & 0x1F);
}
#endif

// The words of a text of printable ASCII without the word boundaries'
// tables: its runs of letters and digits, every other character a boundary
// on both sides. -1 for a text those tables must count: one with an unknown
// character, or a joining one between two runs.
qsizetype AsciiWords(QStringView text)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    qsizetype words = 0;
#ifdef __SSE2__
    constexpr qsizetype Block = 16;
    if (size >= Block) {
        // Sixteen units at a step; the last step takes the sixteen that end
        // the text, less those taken before, as if spaces followed: a space
        // is a boundary, which changes no count.
        // Whether the unit before the block is a letter or digit, and
        // whether it joins when the block starts with one.
        unsigned letterBefore = 0;
        unsigned joinsBefore = 0;
        for (qsizetype at = 0; at < size; at += Block) {
            const qsizetype from = std::min(at, size - Block);
            BlockParts parts = PartsOfBlock(units + from);
            parts.letters >>= at - from;
            parts.joining >>= at - from;
            parts.unknown >>= at - from;
            if (parts.unknown != 0)
                return -1;
            // Bit i: unit i - 1 is a letter or digit.
            const unsigned after = (parts.letters << 1 | letterBefore) & 0xFFFF;
            if ((joinsBefore & parts.letters) != 0 || (parts.joining & after & parts.letters >> 1) != 0)
                return -1;
            joinsBefore = (parts.joining & after) >> (Block - 1);
            letterBefore = parts.letters >> (Block - 1);
            words += BitCount(parts.letters & ~after);
        }
        return words;
    }
#endif
    // One unit at a time.
    bool inRun = false;
    for (qsizetype i = 0; i < size; ++i) {
        switch (PartOf(units[i])) {
        case AsciiWordPart::LetterOrDigit:
            words += !inRun;
            inRun = true;
            continue;
        case AsciiWordPart::Unknown:
            return -1;
        case AsciiWordPart::Joining:
            if (inRun && i + 1 < size && PartOf(units[i + 1]) == AsciiWordPart::LetterOrDigit)
                return -1;
            break;
        case AsciiWordPart::Boundary:
            break;
        }
        inRun = false;
    }
    return words;
}

} // namespace

QString StatusName(TranslationStatus status)
{
    return status == TranslationStatus::None ? QString() : RuleOf(status).name.toString();
}

namespace {

// Where a reason takes the fields of the lines it needs from: the lines read
// and split ...
struct ReadLines {
    const TranslationStatuses::LineReader &read;
    EntryFields Fields(Side side, qsizetype line, QString &holder) const
    {
        return ReadEntryFields(read, side, line, holder);
    }
    QString Outdated(const TranslationStatuses &statuses, qsizetype line) const
    {
        return OutdatedReason(statuses, line, read);
    }
};

// ... or the fields of every line, kept.
struct KeptLines {
    const SideFields &fields;
    const EntryFields &Of(Side side, qsizetype line) const { return fields[size_t(side)][size_t(line)]; }
    EntryFields Fields(Side side, qsizetype line, QString &) const { return Of(side, line); }
    QString Outdated(const TranslationStatuses &statuses, qsizetype line) const
    {
        // The earlier Source's text of the keyword, and the Source's text now.
        const EarlierTexts *earlier = statuses.Earlier();
        const qsizetype source = statuses.FirstWithKeyword(Side::Destination, line, Side::Source);
        QStringView before;
        if (!earlier || source < 0 || !earlier->EarlierText(Of(Side::Destination, line).keyword, before))
            return QString();
        return OutdatedReason(before, Of(Side::Source, source).text);
    }
};

template <typename Lines>
QList<CheckFinding> WarningsOf(const TranslationStatuses &statuses, qsizetype line, const Lines &lines)
{
    if (statuses.Status(Side::Destination, line) != TranslationStatus::Warning)
        return {};
    QString ownHolder;
    QString sourceHolder;
    const EntryFields own = lines.Fields(Side::Destination, line, ownHolder);
    const EntryFields source =
        lines.Fields(Side::Source, statuses.FirstWithKeyword(Side::Destination, line, Side::Source), sourceHolder);
    std::vector<qsizetype> others = statuses.InconsistentWith(line);
    for (qsizetype &other : others)
        ++other;
    return FailedChecks(source.text, own.text, statuses.Checks(), others, statuses.InconsistentCount(line));
}

template <typename Lines>
QString ReasonOf(const TranslationStatuses &statuses, Side side, qsizetype line, const Lines &lines)
{
    switch (statuses.Status(side, line)) {
    case TranslationStatus::Duplicate:
        return QStringLiteral("The keyword is already on line ")
            + QString::number(statuses.FirstWithKeyword(side, line, side) + 1);
    case TranslationStatus::Unknown:
        return QStringLiteral("The Source has no line with this keyword");
    case TranslationStatus::Missing:
        return QStringLiteral("The Destination has no line with this keyword");
    case TranslationStatus::Untranslated: {
        QString holder;
        return lines.Fields(side, line, holder).text.isEmpty() ? QStringLiteral("The text is empty")
                                                               : QStringLiteral("The text is the Source's text");
    }
    case TranslationStatus::Outdated:
        return lines.Outdated(statuses, line);
    case TranslationStatus::Mismatched: {
        QString ownHolder;
        QString sourceHolder;
        const EntryFields own = lines.Fields(side, line, ownHolder);
        const EntryFields source =
            lines.Fields(Side::Source, statuses.FirstWithKeyword(side, line, Side::Source), sourceHolder);
        const QStringList differences = EntryDifferences(own, source);
        // Mostly one: taken as it is, not joined into a copy.
        return differences.size() == 1 ? differences.front() : differences.join(QStringLiteral("; "));
    }
    case TranslationStatus::Warning:
        return FindingsText(WarningsOf(statuses, line, lines));
    case TranslationStatus::None:
        break;
    }
    return QString();
}

} // namespace

QList<CheckFinding> LineWarnings(const TranslationStatuses &statuses, qsizetype line,
                                 const TranslationStatuses::LineReader &read)
{
    return WarningsOf(statuses, line, ReadLines{read});
}

QList<CheckFinding> LineWarnings(const TranslationStatuses &statuses, qsizetype line, const SideFields &fields)
{
    return WarningsOf(statuses, line, KeptLines{fields});
}

QString StatusReason(const TranslationStatuses &statuses, Side side, qsizetype line,
                     const TranslationStatuses::LineReader &read)
{
    return ReasonOf(statuses, side, line, ReadLines{read});
}

QString StatusReason(const TranslationStatuses &statuses, Side side, qsizetype line, const SideFields &fields)
{
    return ReasonOf(statuses, side, line, KeptLines{fields});
}

qsizetype CountWords(QStringView text)
{
    if (const qsizetype ascii = AsciiWords(text); ascii >= 0)
        return ascii;
    qsizetype words = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.data(), int(text.size()));
    for (qsizetype start = 0, end = finder.toNextBoundary(); end > 0; start = end, end = finder.toNextBoundary()) {
        if (HasLetterOrDigit(text.sliced(start, end - start)))
            ++words;
    }
    return words;
}

QString ProgressText(const ProgressFigures &figures)
{
    if (!figures.hasSource)
        return QStringLiteral("No Source to compare with");
    // Nothing to translate is all translated.
    const qsizetype percent = figures.lines == 0 ? 100 : 100 * figures.translated / figures.lines;
    const QString words = figures.wordsLeft == 1 ? QStringLiteral("1 word left")
                                                 : QStringLiteral("%1 words left").arg(figures.wordsLeft);
    return QStringLiteral("%1 of %2 lines translated (%3%), ").arg(figures.translated).arg(figures.lines).arg(percent)
        + words;
}

ProgressFigures ComputeProgress(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read)
{
    ProgressFigures figures;
    figures.hasSource = statuses.HoldsText(Side::Source);
    if (!figures.hasSource)
        return figures;
    const bool destination = statuses.HoldsText(Side::Destination);
    for (qsizetype line = 0; line < statuses.LineCount(Side::Source); ++line) {
        if (statuses.FirstWithKeyword(Side::Source, line, Side::Source) != line)
            continue;
        const QString text = read(Side::Source, line);
        const EntryFields fields = SplitEntry(text);
        if (fields.text.isEmpty())
            continue;
        ++figures.lines;
        const qsizetype translation = statuses.FirstWithKeyword(Side::Source, line, Side::Destination);
        if (destination && translation >= 0
            && !IsLeftToTranslate(statuses.Status(Side::Destination, translation)))
            ++figures.translated;
        else
            figures.wordsLeft += CountWords(fields.text);
    }
    return figures;
}

ProgressTally::SourceLine ProgressTally::Read(const EntryFields &fields)
{
    if (fields.keyword.isEmpty() || fields.text.isEmpty())
        return {};
    return {Uncounted, false, false};
}

void ProgressTally::Build(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read)
{
    Start(statuses);
    for (qsizetype line = 0; line < qsizetype(m_source.size()); ++line) {
        const QString text = read(Side::Source, line);
        const EntryFields fields = SplitEntry(text);
        m_source[size_t(line)] = Read(fields);
        Settle(statuses, read, line, &fields);
    }
}

void ProgressTally::Build(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read,
                          QStringView source, QChar separator)
{
    Start(statuses);
    // The text is cut at line ends into parts, each walked on a thread of
    // its own: the words of the lines left are most of the work.
    const qsizetype parts = source.size() > WorthAThread ? PartsOfABuild : 1;
    std::vector<qsizetype> starts{0};
    for (qsizetype part = 1; part < parts; ++part) {
        const qsizetype found = source.indexOf(separator, std::max(starts.back(), source.size() * part / parts));
        if (found < 0)
            break;
        starts.push_back(found + 1);
    }
    starts.push_back(source.size() + 1);
    const auto partText = [&](size_t part) {
        return source.sliced(starts[part], starts[part + 1] - 1 - starts[part]);
    };
    // The number of each part's first line.
    std::vector<qsizetype> firstLines(starts.size() - 1, 0);
    for (size_t part = 1; part < firstLines.size(); ++part)
        firstLines[part] = firstLines[part - 1] + CountUnit(partText(part - 1), separator.unicode()) + 1;
    const auto walk = [&](size_t part) {
        ProgressFigures figures;
        EachLine(partText(part), separator, [&](qsizetype number, qsizetype, QStringView text) {
            const qsizetype line = firstLines[part] + number;
            if (line >= qsizetype(m_source.size()))
                return true;
            SourceLine &own = m_source[size_t(line)];
            const EntryFields fields = SplitEntry(text);
            own = Read(fields);
            Decide(statuses, &read, line, &fields, own);
            figures.lines += own.counted;
            figures.translated += own.counted && !own.left;
            figures.wordsLeft += own.left ? own.words : 0;
            return false;
        });
        return figures;
    };
    std::vector<ProgressFigures> partFigures(firstLines.size());
    RunInParts(qsizetype(partFigures.size()),
               [&partFigures, &walk](qsizetype part) { partFigures[size_t(part)] = walk(size_t(part)); });
    for (const ProgressFigures &figures : partFigures) {
        m_figures.lines += figures.lines;
        m_figures.translated += figures.translated;
        m_figures.wordsLeft += figures.wordsLeft;
    }
}

void ProgressTally::Build(const TranslationStatuses &statuses, const EntryFieldsList &source)
{
    Start(statuses);
    const qsizetype count = std::min(qsizetype(source.size()), qsizetype(m_source.size()));
    // In parts on threads, as from the text: the words of the lines left
    // are most of the work. Each part sums its figures on its own and
    // writes them once, so that no part writes where another reads.
    const qsizetype parts = count > LinesWorthAThread ? PartsOfABuild : 1;
    std::vector<ProgressFigures> partFigures(static_cast<size_t>(parts));
    RunInParts(parts, [&](qsizetype part) {
        ProgressFigures figures;
        for (qsizetype line = count * part / parts; line < count * (part + 1) / parts; ++line) {
            const EntryFields &fields = source[size_t(line)];
            SourceLine &own = m_source[size_t(line)];
            own = Read(fields);
            Decide(statuses, nullptr, line, &fields, own);
            figures.lines += own.counted;
            figures.translated += own.counted && !own.left;
            figures.wordsLeft += own.left ? own.words : 0;
        }
        partFigures[size_t(part)] = figures;
    });
    for (const ProgressFigures &figures : partFigures) {
        m_figures.lines += figures.lines;
        m_figures.translated += figures.translated;
        m_figures.wordsLeft += figures.wordsLeft;
    }
}

void ProgressTally::Start(const TranslationStatuses &statuses)
{
    m_figures = {};
    m_figures.hasSource = statuses.HoldsText(Side::Source);
    m_destinationHoldsText = statuses.HoldsText(Side::Destination);
    m_source.assign(size_t(statuses.LineCount(Side::Source)), SourceLine());
}

void ProgressTally::ReplaceSource(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read,
                                  qsizetype first, qsizetype removed, qsizetype added)
{
    for (qsizetype line = first; line < first + removed; ++line) {
        const SourceLine &gone = m_source[size_t(line)];
        m_figures.lines -= gone.counted;
        m_figures.translated -= gone.counted && !gone.left;
        m_figures.wordsLeft -= gone.left ? gone.words : 0;
    }
    m_source.erase(m_source.begin() + first, m_source.begin() + first + removed);
    m_source.insert(m_source.begin() + first, size_t(added), SourceLine());
    // The added lines count once they are touched.
    for (qsizetype line = first; line < first + added; ++line) {
        const QString text = read(Side::Source, line);
        m_source[size_t(line)] = Read(SplitEntry(text));
    }
    if (statuses.HoldsText(Side::Source) != m_figures.hasSource) {
        m_figures.hasSource = !m_figures.hasSource;
        SettleAll(statuses, read);
    }
}

void ProgressTally::Touch(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read,
                          Side side, qsizetype line)
{
    // Whether the Destination holds text decides for every line at once,
    // whichever line of either side tells of the change.
    if (statuses.HoldsText(Side::Destination) != m_destinationHoldsText) {
        m_destinationHoldsText = !m_destinationHoldsText;
        SettleAll(statuses, read);
        return;
    }
    const qsizetype source =
        side == Side::Source ? line : statuses.FirstWithKeyword(side, line, Side::Source);
    if (source >= 0)
        Settle(statuses, read, source);
}

// The words a line has are kept: only lines not counted before are read.
void ProgressTally::SettleAll(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read)
{
    for (qsizetype line = 0; line < qsizetype(m_source.size()); ++line)
        Settle(statuses, read, line);
}

void ProgressTally::Settle(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read,
                           qsizetype line, const EntryFields *fields)
{
    SourceLine &own = m_source[size_t(line)];
    m_figures.lines -= own.counted;
    m_figures.translated -= own.counted && !own.left;
    m_figures.wordsLeft -= own.left ? own.words : 0;
    Decide(statuses, &read, line, fields, own);
    m_figures.lines += own.counted;
    m_figures.translated += own.counted && !own.left;
    m_figures.wordsLeft += own.left ? own.words : 0;
}

void ProgressTally::Decide(const TranslationStatuses &statuses, const TranslationStatuses::LineReader *read,
                           qsizetype line, const EntryFields *fields, SourceLine &own) const
{
    own.counted = m_figures.hasSource && own.words != NoText
        && statuses.Status(Side::Source, line) != TranslationStatus::Duplicate;
    const qsizetype translation = statuses.FirstWithKeyword(Side::Source, line, Side::Destination);
    own.left = own.counted
        && (!m_destinationHoldsText || translation < 0
            || IsLeftToTranslate(statuses.Status(Side::Destination, translation)));
    if (own.left && own.words == Uncounted) {
        if (fields) {
            own.words = qint32(CountWords(fields->text));
        } else {
            const QString text = (*read)(Side::Source, line);
            own.words = qint32(CountWords(SplitEntry(text).text));
        }
    }
}
