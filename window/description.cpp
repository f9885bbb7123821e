/*
 * Holds the window's layout and wording as one constant table: its size and caption, its controls,
 * toolbar buttons, status panels and images. The table is built once, on the first request, and
 * callers then get references into that single copy, either to the whole or to the row of one
 * control found by name. Rows refer to each other by plain strings, a button to its image and a
 * control to its parent, so a name changed in one place must be changed wherever it is used.
 * Nothing here creates a widget.
 */
#include "window/description.h"

#include "window/dialogs.h"

#include <algorithm>

namespace {

using K = ControlKind;

// The text that a double click on txtExample appends to the Destination pane. It has the shape of
// an entry line: the keyword starts right after the first ';', at offset 1, and here is
// "Test.Info".
const QString ExampleLine = QStringLiteral(";Test.Info;You can read me;Location = start");

// Returns the table by value, for the static below to keep. The button keys are also spelled out
// in the window's code: ButtonClick compares them one by one and AnalyzeSelection looks up
// "auto_select", so a key renamed only here compiles but its button stops working.
WindowDescription MakeDescription()
{
    // Designated initializers must follow the order in which the members are declared, and a
    // member left out takes its default. Positions fit together by hand: the status bar's 6315 +
    // 375 gives the client height 6690, picExample's 120 + 7200 gives txtExample's left 7320, and
    // both start at 720, where the toolbar ends. Change one and its neighbours must follow. Those
    // two start hidden, since ShowHelp shows them while the help button is down. Tab order comes
    // from tabIndex, not from the order of the rows: rtbS has 0 although it stands in the middle.
    return WindowDescription{
        .name = QStringLiteral("frmLanguage"),
        .caption = ApplicationTitle,
        .icon = QStringLiteral(":/assets/vek-language.png"),
        .clientWidth = 9150,
        .clientHeight = 6690,
        .buttonWidth = 915,
        .buttonHeight = 630,
        .controls = {
            {.name = QStringLiteral("txtExample"), .kind = K::TextBox,
             .left = 7320, .top = 720, .width = 1215, .height = 495, .tabIndex = 4,
             .text = ExampleLine,
             .toolTip = QStringLiteral("Double click to put this text in the Destination field"),
             .visible = false, .fixedSingleBorder = true},
            {.name = QStringLiteral("picExample"), .kind = K::PictureBox,
             .left = 120, .top = 720, .width = 7200, .height = 510, .tabIndex = 3,
             .picture = QStringLiteral(":/assets/example.gif"),
             .visible = false, .autoSize = true, .fixedSingleBorder = true},
            {.name = QStringLiteral("cmdlgS"), .kind = K::FileDialog, .filter = FileFilter},
            {.name = QStringLiteral("StatusBar"), .kind = K::StatusBar,
             .left = 0, .top = 6315, .width = 9150, .height = 375, .tabIndex = 1},
            {.name = QStringLiteral("ImageList"), .kind = K::ImageList},
            {.name = QStringLiteral("rtbS"), .kind = K::RichTextBox,
             .left = 120, .top = 1320, .width = 8655, .height = 2055, .tabIndex = 0,
             .accessibleName = QStringLiteral("Source")},
            {.name = QStringLiteral("rtbD"), .kind = K::RichTextBox,
             .left = 120, .top = 3840, .width = 8655, .height = 2055, .tabIndex = 2,
             .accessibleName = QStringLiteral("Destination")},
            {.name = QStringLiteral("cmdlgD"), .kind = K::FileDialog, .filter = FileFilter},
            {.name = QStringLiteral("Toolbar"), .kind = K::Toolbar,
             .left = 0, .top = 0, .width = 9150, .height = 720, .tabIndex = 5},
            {.name = QStringLiteral("picColor"), .kind = K::PictureBox,
             .parent = QStringLiteral("Toolbar"),
             .left = 6240, .top = 120, .width = 375, .height = 375, .tabIndex = 6,
             .accessibleName = QStringLiteral("Field kind"),
             .autoRedraw = true, .fixedSingleBorder = true},
        },
        .buttons = {
            {.key = QStringLiteral("new_destination"), .caption = QStringLiteral("Destination"),
             .image = QStringLiteral("new"), .style = ButtonStyle::Plain,
             .accessibleName = QStringLiteral("Clear destination"),
             .standardKey = QKeySequence::New},
            {.style = ButtonStyle::Separator, .width = 120},
            {.key = QStringLiteral("open_source"), .caption = QStringLiteral("Source"),
             .image = QStringLiteral("open"), .style = ButtonStyle::Plain,
             .accessibleName = QStringLiteral("Open source"),
             .standardKey = QKeySequence::Open},
            {.key = QStringLiteral("open_destination"), .caption = QStringLiteral("Destination"),
             .image = QStringLiteral("open"), .style = ButtonStyle::Plain,
             .accessibleName = QStringLiteral("Open destination"),
             .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
            {.style = ButtonStyle::Placeholder, .width = 0},
            {.key = QStringLiteral("save_destination"), .caption = QStringLiteral("Destination"),
             .image = QStringLiteral("save"), .style = ButtonStyle::Plain,
             .accessibleName = QStringLiteral("Save destination"),
             .standardKey = QKeySequence::Save},
            {.style = ButtonStyle::Placeholder, .width = 1000},
            {.key = QStringLiteral("color"), .style = ButtonStyle::Plain},
            {.style = ButtonStyle::Placeholder, .width = 1500},
            {.key = QStringLiteral("auto_select"), .caption = QStringLiteral("Auto select"),
             .image = QStringLiteral("mark"), .style = ButtonStyle::Check,
             .accessibleName = QStringLiteral("Auto select"),
             .shortcut = QKeySequence(Qt::CTRL | Qt::Key_L)},
            {.key = QStringLiteral("help"), .caption = QStringLiteral("Help"),
             .image = QStringLiteral("help"), .style = ButtonStyle::Check,
             .accessibleName = QStringLiteral("Help"),
             .standardKey = QKeySequence::HelpContents},
        },
        .panels = {
            {QStringLiteral("Info:"), 4500, 1440},
            {QStringLiteral("Count:"), 1440, 1440},
            {QStringLiteral("Line:"), 1440, 1440},
            {QStringLiteral("Kind:"), 1440, 1440},
        },
        .images = {
            {1, QStringLiteral("open"), QStringLiteral(":/assets/open.png")},
            {2, QStringLiteral("mark"), QStringLiteral(":/assets/mark.png")},
            {3, QStringLiteral("help"), QStringLiteral(":/assets/help.png")},
            {4, QStringLiteral("new"), QStringLiteral(":/assets/new.png")},
            {5, QStringLiteral("save"), QStringLiteral(":/assets/save.png")},
        },
    };
}

} // namespace

// The reference stays valid until the program's statics are destroyed, so callers may keep it, and
// pointers to its rows, without copying.
const WindowDescription &LanguageWindowDescription()
{
    // A local static is initialised when control first passes here, and the language makes that
    // happen once even if several threads arrive together.
    static const WindowDescription description = MakeDescription();
    return description;
}

// Finds a row by its exact name, case included. "Toolbar" is found but "toolbar" ends the program,
// so call it only with names that stand in the table.
const ControlDescription &DescribedControl(const QString &name)
{
    // Bound by reference on purpose: the function returns a reference to a row, which would dangle
    // if the list were copied here.
    const auto &controls = LanguageWindowDescription().controls;
    // A linear search that stops at the first match, so of two rows with the same name the later
    // one could not be reached. Names must stay unique.
    const auto row = std::find_if(controls.begin(), controls.end(),
                                  [&](const ControlDescription &c) { return c.name == name; });
    // A name the description lacks is a fault in the program: stop with it
    // rather than read past the table.
    if (row == controls.end())
        qFatal("The window description has no control \"%s\"", qPrintable(name));
    // Reached only with a real row, because qFatal does not return.
    return *row;
}
