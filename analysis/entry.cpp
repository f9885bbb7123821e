#include "analysis/entry.h"

#include <iterator>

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
