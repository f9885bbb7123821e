#pragma once

// One entry line of a language file split into its fields,
// prefix;KEYWORD;TEXT;INFO, for everyone who looks at a line's fields: the
// translation statuses, spelling, the marks. Pure text logic; nothing here
// touches a widget.

#include "analysis/textscan.h"

#include <QChar>
#include <QStringView>
#include <QtGlobal>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// A pane's text ends its lines with CR and separates a line's fields by ';'.
inline constexpr QChar LineSeparator = QChar(13);
inline constexpr QChar FieldSeparator = QChar(u';');

// Every character that ends a line: CR (the panes' line end), LF, the Unicode
// line and paragraph separators, and the frame marks U+FDD0 and U+FDD1, which
// Qt's documents take as line ends too. WithPaneLineEnds turns each into a CR.
inline constexpr char16_t LineEndCharacters[] = {u'\r', u'\n', u'\u2028', u'\u2029', u'\uFDD0', u'\uFDD1'};

// Whether a character is one of LineEndCharacters.
inline bool EndsLine(QChar c)
{
    const char16_t unit = c.unicode();
    // Most characters lie between the line ends.
    if (unit > u'\r' && unit < u'\u2028')
        return false;
    for (char16_t end : LineEndCharacters) {
        if (unit == end)
            return true;
    }
    return false;
}

// The fields of an entry line. The line ends at its first line end (see
// EndsLine); what follows belongs to other lines.
struct EntryFields {
    QStringView keyword;
    // The text field: up to the third ';', or the line's end without one.
    QStringView text;
    // Where the text field starts: right after the second ';', or the line's
    // end when it has fewer.
    qsizetype textStart;
    // How many ';'-separated fields the line has: one more than its ';'.
    qsizetype fieldCount;
};
EntryFields SplitEntry(QStringView line);

// Readies `bytes` fresh bytes from `at` on to be written through: for a
// large block the system is asked to map its pages at once, which costs less
// than a fault for each page as the writes reach it. Changes no byte.
void PrepareForWriting(void *at, size_t bytes) noexcept;

// An allocator whose elements made without a value are left as the
// allocation made them, not even default-constructed: for lists of plain
// values (trivially copyable, trivially destroyed, so that the storage holds
// them as it is) that are sized first and then written through, each element
// once. Elements made from values are constructed as usual.
template <typename T>
struct UnwrittenAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnwrittenAllocator<U>;
    };
    UnwrittenAllocator() noexcept = default;
    template <typename U>
    UnwrittenAllocator(const UnwrittenAllocator<U> &) noexcept
    {
    }
    T *allocate(size_t n)
    {
        T *const at = std::allocator<T>::allocate(n);
        PrepareForWriting(at, n * sizeof(T));
        return at;
    }
    template <typename U>
    void construct(U *) noexcept
    {
        static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>,
                      "only plain values may be left unwritten");
    }
    template <typename U, typename First, typename... Rest>
    void construct(U *at, First &&first, Rest &&...rest)
    {
        std::construct_at(at, std::forward<First>(first), std::forward<Rest>(rest)...);
    }
};

// The fields of a text's lines, in order. Sizing the list leaves the new
// elements unwritten: whoever sizes it writes each of them.
using EntryFieldsList = std::vector<EntryFields, UnwrittenAllocator<EntryFields>>;

// How many lines a text has, lines separated by `separator`, and whether
// a line end other than the separator stands in it (see EndsLine).
struct TextLines {
    qsizetype lines;
    bool otherLineEnds;
};
TextLines CountLines(QStringView text, QChar separator);

// The fields of every line of `text`, lines separated by `separator`, in
// order into `to`, which has room for each: what SplitEntry gives for each
// line EachLine visits. `count` is CountLines(text, separator). Returns the
// number of lines written.
qsizetype SplitLines(QStringView text, QChar separator, const TextLines &count, EntryFields *to);

// Calls `visit(number, start, line)` for each line of `text`, lines separated
// by `separator`, until it returns true; returns the number of the line that
// did, -1 when none did.
template <typename Visit>
qsizetype EachLine(QStringView text, QChar separator, Visit visit)
{
    qsizetype start = 0;
    for (qsizetype number = 0;; ++number) {
        const qsizetype found = IndexOfUnit(text, separator.unicode(), start);
        const qsizetype end = found < 0 ? text.size() : found;
        if (visit(number, start, text.sliced(start, end - start)))
            return number;
        if (found < 0)
            return -1;
        start = end + 1;
    }
}
