#include "analysis/entry.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// The block test below knows these.
static_assert(std::size(LineEndCharacters) == 6, "FieldOrLineEnd tests each line end");

// The field separator and every line end: where SplitEntry's scan stops.
struct FieldOrLineEnd {
    bool Holds(char16_t u) const { return u == FieldSeparator || EndsLine(QChar(u)); }
#ifdef __SSE2__
    __m128i Holds(__m128i block) const
    {
        // First a quick look for ';', the units below U+000E and those from
        // U+2028 on: most blocks of a line hold none of them.
        const __m128i separator = _mm_cmpeq_epi16(block, _mm_set1_epi16(short(FieldSeparator.unicode())));
        // Taking U+000E off wraps the units below it round to the top, so
        // they and those from U+2028 on lie U+201A or more above it.
        const __m128i shifted = _mm_sub_epi16(block, _mm_set1_epi16(0x000E));
        const __m128i outside = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_set1_epi16(0x2028 - 0x000E), shifted),
                                                _mm_setzero_si128());
        if (_mm_movemask_epi8(outside) == 0)
            return separator;
        // U+2028 and U+2029, U+FDD0 and U+FDD1 differ in their lowest bit only.
        const __m128i paired = _mm_and_si128(block, _mm_set1_epi16(short(0xFFFE)));
        const __m128i cr = _mm_cmpeq_epi16(block, _mm_set1_epi16(short(u'\r')));
        const __m128i lf = _mm_cmpeq_epi16(block, _mm_set1_epi16(short(u'\n')));
        const __m128i unicode = _mm_cmpeq_epi16(paired, _mm_set1_epi16(short(u'\u2028')));
        const __m128i frame = _mm_cmpeq_epi16(paired, _mm_set1_epi16(short(u'\uFDD0')));
        return _mm_or_si128(_mm_or_si128(separator, cr), _mm_or_si128(lf, _mm_or_si128(unicode, frame)));
    }
#endif
};

} // namespace

void PrepareForWriting(void *at, size_t bytes) noexcept
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    // Smaller blocks are written before a call would pay.
    if (bytes < (size_t(1) << 20))
        return;
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    if (page == 0 || (page & (page - 1)) != 0)
        return;
    // The whole pages within the block; a kernel without the advice refuses
    // it, and the pages are then mapped as they are written.
    const uintptr_t from = (uintptr_t(at) + page - 1) & ~(page - 1);
    const uintptr_t to = (uintptr_t(at) + bytes) & ~(page - 1);
    if (from < to)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(at);
    Q_UNUSED(bytes);
#endif
}

EntryFields SplitEntry(QStringView line)
{
    // One pass to the line's end; the first three ';' bound the fields.
    const char16_t *const units = line.utf16();
    const qsizetype size = line.size();
    qsizetype separators[3];
    qsizetype found = 0;
    const qsizetype end = EachOf(units, 0, size, FieldOrLineEnd(), [&](qsizetype at) {
        if (units[at] != FieldSeparator)
            return true;
        if (found < 3)
            separators[found] = at;
        ++found;
        return false;
    });
    if (found == 0)
        return {QStringView(), QStringView(), end, 1};
    if (found == 1)
        return {line.sliced(separators[0] + 1, end - separators[0] - 1), QStringView(), end, 2};
    const qsizetype textEnd = found >= 3 ? separators[2] : end;
    return {line.sliced(separators[0] + 1, separators[1] - separators[0] - 1),
            line.sliced(separators[1] + 1, textEnd - separators[1] - 1), separators[1] + 1, found + 1};
}

namespace {

// What SplitLines keeps of the line it is in: where it starts, the first
// three ';' and how many there are, and where its fields end.
struct LineSplit {
    const char16_t *units;
    EntryFields *to;
    qsizetype lines = 0;
    qsizetype start = 0;
    // Where the line's fields end, -1 while they go on.
    qsizetype fieldsEnd = -1;
    qsizetype separators[3] = {};
    qsizetype found = 0;

    void FieldSeparator(qsizetype at)
    {
        if (found < 3)
            separators[found] = at;
        ++found;
    }
    // The line ends at `end`, its fields at the first line end in it.
    void Finish(qsizetype end)
    {
        const qsizetype next = end + 1;
        if (fieldsEnd >= 0)
            end = fieldsEnd;
        EntryFields &fields = to[lines++];
        if (found == 0) {
            fields = {QStringView(), QStringView(), end - start, 1};
        } else if (found == 1) {
            fields = {QStringView(units + separators[0] + 1, end - separators[0] - 1), QStringView(), end - start, 2};
        } else {
            const qsizetype textEnd = found >= 3 ? separators[2] : end;
            fields = {QStringView(units + separators[0] + 1, separators[1] - separators[0] - 1),
                      QStringView(units + separators[1] + 1, textEnd - separators[1] - 1), separators[1] + 1 - start,
                      found + 1};
        }
        start = next;
        fieldsEnd = -1;
        found = 0;
    }
};

bool IsLineEnd(char16_t unit)
{
    return std::find(std::begin(LineEndCharacters), std::end(LineEndCharacters), unit) != std::end(LineEndCharacters);
}

#ifdef __SSE2__
// The lanes of eight units that hold a line end: all ones, the others zero.
__m128i LineEndLanes(__m128i block)
{
    // U+2028 and U+2029, U+FDD0 and U+FDD1 differ in their lowest bit only.
    const __m128i paired = _mm_and_si128(block, _mm_set1_epi16(short(0xFFFE)));
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(block, _mm_set1_epi16(short(u'\r'))),
                                     _mm_cmpeq_epi16(block, _mm_set1_epi16(short(u'\n')))),
                        _mm_or_si128(_mm_cmpeq_epi16(paired, _mm_set1_epi16(short(u'\u2028'))),
                                     _mm_cmpeq_epi16(paired, _mm_set1_epi16(short(u'\uFDD0')))));
}

// The lanes of eight units below U+000E or from U+2028 on, where every line
// end lies: all ones, the others zero.
__m128i OutsideLanes(__m128i block)
{
    // Taking U+000E off wraps the units below it round to the top, so they
    // and those from U+2028 on lie U+201A or more above it.
    return _mm_cmpeq_epi16(_mm_subs_epu16(_mm_set1_epi16(0x2028 - 0x000E), _mm_sub_epi16(block, _mm_set1_epi16(0x000E))),
                           _mm_setzero_si128());
}
#endif

} // namespace

TextLines CountLines(QStringView text, QChar separator)
{
    const char16_t *const units = text.utf16();
    const qsizetype size = text.size();
    const char16_t wanted = separator.unicode();
    qsizetype count = 0;
    bool otherEnds = false;
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i separators = _mm_set1_epi16(short(wanted));
    // Each lane counts down by one per separator; lanes hold at most 32767,
    // so the sums are taken at least that often.
    while (size - i >= 8) {
        const qsizetype first = i;
        const qsizetype stop = i + std::min<qsizetype>((size - i) / 8, 32767) * 8;
        __m128i lanes = _mm_setzero_si128();
        // Every line end lies below U+000E or from U+2028 on: taking U+000E
        // off wraps the units below it round to the top, so that they and
        // those from U+2028 on lie U+201A or more above it. The greatest of
        // the units so moved, the separators taken as 0, tells whether the
        // run may hold another line end (the greatest taken with the signed
        // comparison, the top bit of each turned).
        const __m128i below = _mm_set1_epi16(0x000E);
        const __m128i topBit = _mm_set1_epi16(short(0x8000));
        __m128i greatest = _mm_set1_epi16(short(0x8000));
        for (; i < stop; i += 8) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
            const __m128i isSeparator = _mm_cmpeq_epi16(block, separators);
            lanes = _mm_add_epi16(lanes, isSeparator);
            const __m128i moved = _mm_andnot_si128(isSeparator, _mm_sub_epi16(block, below));
            greatest = _mm_max_epi16(greatest, _mm_xor_si128(moved, topBit));
        }
        const __m128i outside = OutsideLanes(_mm_add_epi16(_mm_xor_si128(greatest, topBit), below));
        count -= SumOfLanes(lanes);
        // Such units in this run (as in a text of many scripts): a look at
        // them for a line end.
        if (!otherEnds && _mm_movemask_epi8(outside) != 0) {
            __m128i ends = _mm_setzero_si128();
            for (qsizetype at = first; at < stop; at += 8) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at));
                ends = _mm_or_si128(ends, _mm_andnot_si128(_mm_cmpeq_epi16(block, separators), LineEndLanes(block)));
            }
            otherEnds = _mm_movemask_epi8(ends) != 0;
        }
    }
#endif
    for (; i < size; ++i) {
        count += units[i] == wanted;
        otherEnds = otherEnds || (units[i] != wanted && EndsLine(QChar(units[i])));
    }
    return {count + 1, otherEnds};
}

qsizetype SplitLines(QStringView text, QChar separator, const TextLines &count, EntryFields *to)
{
    const char16_t lineSeparator = separator.unicode();
    if (!IsLineEnd(lineSeparator)) {
        // A separator that does not end a line: each line's own scan tells
        // where its fields end.
        qsizetype lines = 0;
        EachLine(text, separator, [&](qsizetype, qsizetype, QStringView line) {
            to[lines++] = SplitEntry(line);
            return false;
        });
        return lines;
    }
    // The separator ends a line, so one scan over the whole text finds every
    // line and its fields.
    const char16_t *const units = text.utf16();
    const qsizetype size = text.size();
    LineSplit split{units, to};
    if (count.otherLineEnds) {
        // At a line end that is not the separator a line's fields end, and
        // what follows up to the separator is passed over.
        EachOf(units, 0, size, FieldOrLineEnd(), [&split, units, lineSeparator](qsizetype at) {
            const char16_t unit = units[at];
            if (unit == lineSeparator)
                split.Finish(at);
            else if (split.fieldsEnd >= 0)
                return false;
            else if (unit == FieldSeparator)
                split.FieldSeparator(at);
            else
                split.fieldsEnd = at;
            return false;
        });
    } else {
        // Only ';' and the separator matter.
        struct SeparatorOrField {
            char16_t separator;
            bool Holds(char16_t u) const { return u == FieldSeparator || u == separator; }
#ifdef __SSE2__
            __m128i Holds(__m128i block) const
            {
                return _mm_or_si128(_mm_cmpeq_epi16(block, _mm_set1_epi16(short(FieldSeparator.unicode()))),
                                    _mm_cmpeq_epi16(block, _mm_set1_epi16(short(separator))));
            }
#endif
        };
        EachOf(units, 0, size, SeparatorOrField{lineSeparator}, [&split, units, lineSeparator](qsizetype at) {
            if (units[at] == lineSeparator)
                split.Finish(at);
            else
                split.FieldSeparator(at);
            return false;
        });
    }
    split.Finish(size);
    Q_ASSERT(split.lines == count.lines);
    return split.lines;
}
