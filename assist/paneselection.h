#pragma once

// Selecting a stretch of a pane's text as the user would: the pane reports
// the change (SelChange), so caret tracking and Auto select follow it.

#include <QtGlobal>

class PaneBox;

enum class Centring { WhenOutOfView, Always };

// Selects `length` characters from `start`, the caret at their end, and
// scrolls them to the middle of the pane: always, or only when they were not
// wholly in view (else the view stays).
void SelectInPane(PaneBox *pane, qsizetype start, qsizetype length, Centring centring);
