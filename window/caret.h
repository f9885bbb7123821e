#pragma once

// Caret tracking runs nest: a caret copy or a search changes a pane's
// selection, whose SelChange runs the tracking again inside the call. The
// panes report only real changes, so the nesting ends by itself; the bound is
// a safety net. A run nested deeper than this only updates the counter and
// the indicator.
inline constexpr int SelectionNestingBound = 64;
