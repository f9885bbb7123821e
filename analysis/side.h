#pragma once

// The two panes of a translation: the Source, the file translated from, and
// the Destination, the translation. Indexes arrays of two as 0 and 1.

enum class Side : int { Source = 0, Destination = 1 };

inline constexpr Side OtherSide(Side side)
{
    return side == Side::Source ? Side::Destination : Side::Source;
}
