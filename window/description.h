#pragma once

// The description of frmLanguage as data: its controls with their places,
// sizes and settings, the toolbar's buttons, the status bar's panels and the
// images. The window is built from it; nothing else holds these values.

#include "window/toolbarbox.h"

#include <QKeySequence>
#include <QString>

#include <vector>

enum class ControlKind { TextBox, PictureBox, FileDialog, StatusBar, ImageList, RichTextBox, Toolbar };

// Places and sizes in twips, in the parent's client area. A control without
// a place (file dialog, image list) has zeros there and no tab index.
struct ControlDescription
{
    QString name = {};
    ControlKind kind = ControlKind::TextBox;
    QString parent = {};  // empty: the window
    float left = 0, top = 0, width = 0, height = 0;
    int tabIndex = -1;
    QString text = {};
    QString toolTip = {};
    QString picture = {};  // resource path
    QString filter = {};  // file dialogs, in Qt's form
    QString accessibleName = {};
    bool visible = true;
    bool autoSize = false;
    bool autoRedraw = false;
    bool fixedSingleBorder = false;
};

struct ToolbarButtonDescription
{
    QString key = {};  // empty for separators and placeholders
    QString caption = {};
    QString image = {};  // key in the image list
    ButtonStyle style = ButtonStyle::Plain;
    float width = 0;  // separators and placeholders only
    QString accessibleName = {};
    // The keys that click the button: a standard key where one fits, else `shortcut`.
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
    QKeySequence shortcut = {};
};

struct StatusPanelDescription
{
    QString text = {};
    float width;
    float minWidth;
};

struct ImageDescription
{
    int index;
    QString key = {};
    QString resource = {};
};

struct WindowDescription
{
    QString name = {};
    QString caption = {};
    QString icon = {};  // resource path
    float clientWidth, clientHeight;
    float buttonWidth, buttonHeight;
    std::vector<ControlDescription> controls;
    std::vector<ToolbarButtonDescription> buttons;
    std::vector<StatusPanelDescription> panels;
    std::vector<ImageDescription> images;
};

const WindowDescription &LanguageWindowDescription();

// The row of the named control; the description holds every name it is asked for.
const ControlDescription &DescribedControl(const QString &name);
