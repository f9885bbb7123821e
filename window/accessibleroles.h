#pragma once

// The roles a screen reader is told for the adapter's bars: the toolbar as a
// tool bar, the status bar as a status bar, the toolbar's separators as
// separators. Qt would report each of them as a plain widget.

// Installs the accessible interfaces of ToolbarBox, StatusBarBox and
// ToolbarSeparator; once is enough, more calls change nothing.
void InstallAccessibleRoles();
