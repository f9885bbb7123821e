/*
 * Builds the window from its description, wires the controls up, and gives callers one way to the
 * panes' texts and to the dialogs. BuildControls turns the rows into objects, registers them by
 * name in a local table, and takes the member pointers and the tab order from it. The session, the
 * connections and the first state follow in that order, since they use those pointers. Later calls
 * reach a pane through PaneOf and the user through m_dialogs, which is either the caller's object
 * or the window's own.
 */
#include "window/frmlanguage.h"

#include "window/density.h"
#include "window/description.h"
#include "window/panebox.h"
#include "window/translationsession.h"
#include "window/picturebox.h"
#include "window/qtdialogs.h"
#include "window/statusbarbox.h"
#include "window/textbox.h"
#include "window/toolbarbox.h"

#include <QAbstractButton>
#include <QHash>
#include <QIcon>
#include <QMap>
#include <QPlainTextEdit>

namespace {

// The icons are found by key alone; the index of a row plays no part, and of two rows with one key
// the later wins.
QHash<QString, QIcon> ImageListOf(const WindowDescription &description)
{
    QHash<QString, QIcon> images;
    for (const ImageDescription &image : description.images)
        images.insert(image.key, IconAt(image.resource));
    return images;
}

QList<QKeySequence> ShortcutsOf(const ToolbarButtonDescription &button)
{
    // A standard key wins over `shortcut` and can bring several sequences, as the platform binds
    // it.
    if (button.standardKey != QKeySequence::UnknownKey)
        return QKeySequence::keyBindings(button.standardKey);
    if (!button.shortcut.isEmpty())
        return {button.shortcut};
    return {};
}

// The widget that takes the keyboard focus for a control, if any.
QWidget *FocusWidgetOf(QObject *control)
{
    // A PaneBox is a QObject beside its editor, not a widget, so the cast to QWidget below would
    // miss it.
    if (auto *pane = qobject_cast<PaneBox *>(control))
        return pane->Widget();
    auto *widget = qobject_cast<QWidget *>(control);
    // Qt::StrongFocus contains the TabFocus bit and passes; Qt::ClickFocus does not, and gives
    // null.
    return widget && (widget->focusPolicy() & Qt::TabFocus) ? widget : nullptr;
}

// Keyboard focus goes through the controls by their tab index; the first
// (the Source pane) has it when the window opens.
void SetTabOrder(const QHash<QString, QObject *> &controls)
{
    // The map sorts by tab index, so the order of the rows does not matter; a repeated index keeps
    // only the later widget.
    QMap<int, QWidget *> order;
    for (const ControlDescription &c : LanguageWindowDescription().controls) {
        if (QWidget *widget = c.tabIndex < 0 ? nullptr : FocusWidgetOf(controls.value(c.name)))
            order.insert(c.tabIndex, widget);
    }
    // Qt takes the order in pairs: widgets A, B, C give the calls (A, B) and (B, C).
    QWidget *previous = nullptr;
    for (QWidget *widget : std::as_const(order)) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    if (!order.isEmpty())
        order.first()->setFocus();
}

} // namespace

frmLanguage::frmLanguage(Dialogs *dialogs, QWidget *parent)
    : QWidget(parent), m_dialogs(dialogs)
{
    const WindowDescription &description = LanguageWindowDescription();
    setObjectName(description.name);
    setWindowTitle(description.caption);
    setWindowIcon(IconAt(description.icon));
    // Qt holds the resize event of a hidden window back until it is shown; by then the controls
    // that Resize() moves exist.
    resize(TwipsToPixels(description.clientWidth), TwipsToPixels(description.clientHeight));
    // Dialogs passed in stay the caller's and must outlive their use here; only the window's own
    // are freed with it.
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<QtDialogs>(DescribedControl(QStringLiteral("cmdlgS")).filter);
        m_dialogs = m_ownDialogs.get();
    }

    BuildControls();
    m_session = new TranslationSession(rtbS, rtbD, this);
    Connect();
    Load();
}

frmLanguage::~frmLanguage()
{
    // This runs before QWidget's destructor deletes the child controls. The last adopted goes
    // first, and an object already deleted elsewhere reads as null, which delete ignores.
    for (auto it = m_adopted.rbegin(); it != m_adopted.rend(); ++it)
        delete it->data();
}

void frmLanguage::Adopt(QObject *extension)
{
    extension->setParent(this);
    m_adopted.emplace_back(extension);
}

void frmLanguage::BuildControls()
{
    const WindowDescription &description = LanguageWindowDescription();
    const QHash<QString, QIcon> images = ImageListOf(description);
    QHash<QString, QObject *> controls;

    // A parent's row must come before its children's, because the parent is looked up among the
    // controls made so far, and it must be a QWidget itself.
    for (const ControlDescription &c : description.controls) {
        QWidget *parent = c.parent.isEmpty() ? this : qobject_cast<QWidget *>(controls.value(c.parent));
        Q_ASSERT(parent);
        QObject *control = nullptr;
        switch (c.kind) {
        case ControlKind::RichTextBox: {
            auto *pane = new PaneBox(c.name, parent);
            // Set on the editor here, because the general step after the switch names only
            // controls that are widgets themselves.
            pane->Widget()->setAccessibleName(c.accessibleName);
            pane->Move(c.left, c.top, c.width, c.height);
            control = pane;
            break;
        }
        case ControlKind::PictureBox: {
            auto *box = new PictureBox(parent);
            box->SetBorder(c.fixedSingleBorder);
            box->Move(c.left, c.top, c.width, c.height);
            box->SetAutoRedraw(c.autoRedraw);
            box->SetAutoSize(c.autoSize);
            if (!c.picture.isEmpty())
                box->LoadPicture(c.picture);
            box->SetVisible(c.visible);
            control = box;
            break;
        }
        case ControlKind::TextBox: {
            auto *box = new TextBox(parent);
            box->SetText(c.text);
            box->setCursorPosition(0);
            box->SetToolTipText(c.toolTip);
            box->Move(c.left, c.top, c.width, c.height);
            box->SetVisible(c.visible);
            control = box;
            break;
        }
        case ControlKind::Toolbar: {
            auto *toolbar = new ToolbarBox(parent, c.height, description.buttonWidth,
                                           description.buttonHeight);
            for (const ToolbarButtonDescription &b : description.buttons) {
                // An empty or unknown image key yields a null icon, so buttons without a picture
                // need no case of their own.
                ToolbarButton *button = toolbar->AddButton(b.key, b.caption, images.value(b.image),
                                                           b.style, b.width);
                if (button->Widget())
                    button->Widget()->setAccessibleName(b.accessibleName);
                toolbar->SetShortcuts(button, ShortcutsOf(b));
            }
            control = toolbar;
            break;
        }
        case ControlKind::StatusBar: {
            auto *bar = new StatusBarBox(parent, c.height);
            for (const StatusPanelDescription &p : description.panels)
                bar->AddPanel(p.text, p.width, p.minWidth);
            control = bar;
            break;
        }
        // These rows go straight to the next turn of the loop; the steps after the switch would
        // use a null control.
        case ControlKind::FileDialog:
        case ControlKind::ImageList:
            continue;   // not visible at run time: no object of their own
        }
        control->setObjectName(c.name);
        if (auto *widget = qobject_cast<QWidget *>(control); widget && !c.accessibleName.isEmpty())
            widget->setAccessibleName(c.accessibleName);
        controls.insert(c.name, control);
    }

    // A missing name or another kind leaves a null pointer here, and the code after this uses the
    // pointers unchecked. The description must therefore keep these seven names with their kinds.
    rtbS = qobject_cast<PaneBox *>(controls.value(QStringLiteral("rtbS")));
    rtbD = qobject_cast<PaneBox *>(controls.value(QStringLiteral("rtbD")));
    Toolbar = qobject_cast<ToolbarBox *>(controls.value(QStringLiteral("Toolbar")));
    StatusBar = qobject_cast<StatusBarBox *>(controls.value(QStringLiteral("StatusBar")));
    picColor = qobject_cast<PictureBox *>(controls.value(QStringLiteral("picColor")));
    picExample = qobject_cast<PictureBox *>(controls.value(QStringLiteral("picExample")));
    txtExample = qobject_cast<TextBox *>(controls.value(QStringLiteral("txtExample")));
    SetTabOrder(controls);
}

void frmLanguage::Connect()
{
    // SelChange does not say which pane sent it, so each connection supplies its own.
    connect(rtbS, &PaneBox::SelChange, this, [this] { AnalyzeSelection(SourcePane); });
    connect(rtbD, &PaneBox::SelChange, this, [this] { AnalyzeSelection(DestinationPane); });
    connect(Toolbar, &ToolbarBox::ButtonClick, this, &frmLanguage::ButtonClick);
    connect(txtExample, &TextBox::DblClick, this, &frmLanguage::txtExample_DblClick);
}

void frmLanguage::Load()
{
    // SetText starts a fresh document without undo history and, unlike SetPaneText, sends no
    // PaneLoaded.
    rtbS->SetText(QString());
    rtbD->SetText(QString());
    SetUpIndicator();
}

Side frmLanguage::ActivePane() const
{
    // Focus in the example text box, for instance, counts as Destination.
    return rtbS->Widget()->hasFocus() ? Side::Source : Side::Destination;
}

// Every value but SourcePane gives rtbD, so a caller must sort out invalid numbers first. Inside
// the class this name hides the free PaneOf(Side).
PaneBox *frmLanguage::PaneOf(Pane pane) const
{
    return pane == SourcePane ? rtbS : rtbD;
}

QString frmLanguage::PaneText(Pane pane) const
{
    return PaneOf(pane)->Text();
}

// A load can be taken back with Ctrl+Z, in either pane.
void frmLanguage::SetPaneText(Pane pane, const QString &text)
{
    // ReplaceText edits the document instead of resetting it as SetText does, which keeps the step
    // undoable. The signal comes afterwards, so its receivers read the new text; it is sent even
    // when the text was the same.
    PaneOf(pane)->ReplaceText(text);
    emit PaneLoaded(pane);
}

// The caller owns `dialog`, which brings the last name in and carries the chosen path out.
bool frmLanguage::ShowOpenDialog(FileDialogState &dialog, const QString &title)
{
    return m_dialogs->ShowOpen(this, dialog, title);
}

void frmLanguage::ShowMessage(const QString &text)
{
    m_dialogs->ShowMessage(this, text);
}

bool frmLanguage::Ask(const QString &question)
{
    return m_dialogs->Ask(this, question);
}

void frmLanguage::SetBusy(bool busy)
{
    m_dialogs->SetBusy(busy);
}
