#pragma once

// Searches of UTF-16 text for the first of a few characters, sixteen units at a
// time where the machine has SSE2, one at a time elsewhere. The scans of every
// line (its fields, its placeholders, its end) are the most frequent work of
// the statuses and checks; these keep them to a few instructions a character.
// Pure text logic; nothing here touches a widget.

#include <QStringView>

#include <algorithm>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// A set of UTF-16 units to look for: `Holds(unit)` tells whether a unit is one
// of them; with SSE2, `Holds(block)` sets each 16-bit lane of eight units that
// holds one to all ones, the others to zero. Both must agree.

// Calls `visit(position)` for each position at or after `from` (0 <= from <=
// size) whose unit `set` holds, left to right, until it returns true; returns
// the position where it did, `size` when it never did.
template <typename Set, typename Visit>
qsizetype EachOf(const char16_t *units, qsizetype from, qsizetype size, const Set &set, Visit visit)
{
#ifdef __SSE2__
    if (size >= 8) {
        // The positions of `lanes` (one bit a unit) in the block at `at`, in
        // turn, until `visit` takes one; -1 when it took none.
        const auto visitLanes = [&visit](qsizetype at, unsigned lanes) -> qsizetype {
            for (; lanes != 0; lanes &= lanes - 1) {
                const qsizetype position = at + std::countr_zero(lanes);
                if (visit(position))
                    return position;
            }
            return -1;
        };
        const auto held = [&set](const char16_t *block) {
            return set.Holds(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block)));
        };
        // _mm_movemask_epi8 gives two bits a unit; _mm_packs_epi16 makes them one.
        const auto lanesOf = [&held](const char16_t *block) {
            return unsigned(_mm_movemask_epi8(_mm_packs_epi16(held(block), _mm_setzero_si128())));
        };
        // Sixteen units at a time, then eight.
        for (; from + 16 <= size; from += 16) {
            if (const unsigned lanes = unsigned(_mm_movemask_epi8(_mm_packs_epi16(held(units + from), held(units + from + 8))))) {
                if (const qsizetype position = visitLanes(from, lanes); position >= 0)
                    return position;
            }
        }
        if (from + 8 <= size) {
            if (const unsigned lanes = lanesOf(units + from)) {
                if (const qsizetype position = visitLanes(from, lanes); position >= 0)
                    return position;
            }
            from += 8;
        }
        if (from < size) {
            // The last units: the eight that end the text, without those before `from`.
            const qsizetype last = size - 8;
            if (const unsigned lanes = lanesOf(units + last) >> (from - last)) {
                if (const qsizetype position = visitLanes(from, lanes); position >= 0)
                    return position;
            }
        }
        return size;
    }
#endif
    for (; from < size; ++from) {
        if (set.Holds(units[from]) && visit(from))
            return from;
    }
    return size;
}

// The first position at or after `from` (0 <= from <= size) whose unit `set`
// holds, or `size` when none does.
template <typename Set>
qsizetype FindFirstOf(const char16_t *units, qsizetype from, qsizetype size, const Set &set)
{
    return EachOf(units, from, size, set, [](qsizetype) { return true; });
}

// One unit.
struct UnitSet {
    char16_t unit;
    bool Holds(char16_t u) const { return u == unit; }
#ifdef __SSE2__
    __m128i Holds(__m128i block) const { return _mm_cmpeq_epi16(block, _mm_set1_epi16(short(unit))); }
#endif
};

// The position of `unit` at or after `from` (0 or more) in `text`, or -1: what
// QStringView::indexOf(QChar(unit), from) gives, without its calls.
inline qsizetype IndexOfUnit(QStringView text, char16_t unit, qsizetype from = 0)
{
    Q_ASSERT(from >= 0);
    if (from >= text.size())
        return -1;
    const qsizetype found = FindFirstOf(text.utf16(), from, text.size(), UnitSet{unit});
    return found < text.size() ? found : -1;
}

#ifdef __SSE2__
// The sum of eight signed 16-bit lanes (counts of hits, each lane counting
// down by one a hit), widened to 32 bits so that it cannot overflow.
inline qsizetype SumOfLanes(__m128i lanes)
{
    const __m128i low = _mm_srai_epi32(_mm_slli_epi32(lanes, 16), 16);
    const __m128i high = _mm_srai_epi32(lanes, 16);
    __m128i sums = _mm_add_epi32(low, high);
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(sums);
}
#endif

// How many times `unit` stands in `text`: what QStringView::count(QChar(unit)) gives.
inline qsizetype CountUnit(QStringView text, char16_t unit)
{
    const char16_t *const units = text.utf16();
    const qsizetype size = text.size();
    qsizetype count = 0;
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi16(short(unit));
    // Each lane counts down by one per hit; lanes hold at most 32767 hits, so
    // the sums are taken at least that often.
    while (size - i >= 8) {
        const qsizetype stop = i + std::min<qsizetype>((size - i) / 8, 32767) * 8;
        __m128i lanes = _mm_setzero_si128();
        for (; i < stop; i += 8) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
            lanes = _mm_add_epi16(lanes, _mm_cmpeq_epi16(block, wanted));
        }
        count -= SumOfLanes(lanes);
    }
#endif
    for (; i < size; ++i)
        count += units[i] == unit;
    return count;
}
