/*
 * Exercises the main window, frmLanguage, from its state after construction to its layout after
 * resizing. Tests build their own window, drive it through ShowKind, Resize, a click or a real
 * resize, and compare its controls with expected values. Positions are mostly in twips, 15 to a
 * pixel, so 610 pixels read as 9150. Image checks look for pixels that differ from the background
 * instead of comparing with stored pictures of text. One test starts this same executable again,
 * and initMain must catch that second run before any test begins.
 */
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_files.h"
#include "window/description.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/picturebox.h"
#include "window/statusbarbox.h"
#include "window/textbox.h"
#include "window/toolbarbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRectF>
#include <QTest>

#include <cstdio>
#include <cstdlib>

// layout_data puts lists of WindowSizes into a QTest column, which needs the type known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(WindowSizes)

namespace {

// Only the child process gets this variable. Its presence selects the look-up run, its value is
// the name to look up.
const char LookUpVariable[] = "TST_WINDOW_LOOK_UP";

// Gathers the four float values into one rectangle so that a single comparison covers a control's
// whole place. Halves such as 2697.5 are exact in both float and qreal.
QRectF PlaceOf(const TwipsGeometry &control)
{
    return QRectF(control.Left(), control.Top(), control.Width(), control.Height());
}

// Where the layout puts the panes and the help strip, in twips.
struct Arrangement
{
    QRectF source;
    QRectF destination;
    float pictureLeft;
    float exampleLeft;
    float exampleWidth;
    float exampleHeight;
};

// Takes the values out as a snapshot, so one made before a resize stays as it was and can be
// compared with one made after.
Arrangement ArrangementOf(const frmLanguage &window)
{
    return Arrangement{PlaceOf(*window.rtbS), PlaceOf(*window.rtbD), window.picExample->Left(),
                       window.txtExample->Left(), window.txtExample->Width(),
                       window.txtExample->Height()};
}

// The description's places, before any layout.
const Arrangement Designed{QRectF(120, 1320, 8655, 2055), QRectF(120, 3840, 8655, 2055), 120,
                           7320, 1215, 495};

// Field order is outer height, outer width, client height, client width. The rows of layout_data
// rely on it: the minimum is tested on the first two, the places are worked out from the last two.
const WindowSizes Opening{6690, 9150, 6690, 9150};

// Rows of the image whose pixels differ from the background.
QList<int> InkRows(const QImage &image, const QColor &background)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background) {
                rows.append(y);
                // One differing pixel settles the row. Leaving here keeps each row in the list
                // once and in rising order, so first() and last() are the top and bottom of the
                // ink.
                break;
            }
        }
    }
    return rows;
}

// Columns are the outer loop, so the first hit is the leftmost ink whichever row it stands in. An
// image of plain background gives -1.
int InkLeft(const QImage &image, const QColor &background)
{
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != background)
                return x;
        }
    }
    return -1;
}

// The 22 x 22 image that a toolbar button shows; null when it shows none.
QImage ButtonImage(const ToolbarButton &button)
{
    // QImage's comparison treats images of different pixel formats as unequal, so this and
    // ImageListImage both convert to ARGB32 before toolbarButtons() compares them.
    const QIcon icon = button.Widget()->icon();
    return icon.isNull() ? QImage() : icon.pixmap(QSize(22, 22)).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage ImageListImage(const QString &key)
{
    return QImage(QStringLiteral(":/assets/%1.png").arg(key)).convertToFormat(QImage::Format_ARGB32);
}

QFontMetrics IndicatorMetrics(const QImage &image)
{
    // Passing the image makes the metrics use its resolution. An 8 point font then measures in the
    // same pixels that InkRows and InkLeft count.
    return QFontMetrics(QFont(QStringLiteral("Arial"), 8), &image);
}

} // namespace

// QTest runs the private slots as tests, and a slot ending in _data first fills the table for its
// namesake, which then runs once per row. initMain is public and static, so it is a hook and not a
// test.
class tst_Window : public QObject
{
    Q_OBJECT

public:
    // A run of this program with TST_WINDOW_LOOK_UP set looks up that control
    // in the window's description and ends, before any test runs.
    static void initMain();

private slots:
    void startState();
    void describedControlStopsForANameItLacks_data();
    void describedControlStopsForANameItLacks();
    void sourcePaneHasFocusWhenShown();
    void captionStaysWhenAFileIsOpen();
    void toolbarButtons_data();
    void toolbarButtons();
    void statusPanels();
    void helpStripSettings();
    void indicatorCoversColorButton();
    void indicatorDrawnAtLoadShowsWhenShown();
    void showKind_data();
    void showKind();
    void showKindLeavesNothingOfThePreviousLabel();
    void layout_data();
    void layout();
    void resizeLaysOutWithTheWindowsSizes();
    void resizeBelowTheMinimumMovesNothing();
};

void tst_Window::initMain()
{
    // Asks whether the variable is set, not whether it has content, because one row of the test
    // passes an empty name.
    if (!qEnvironmentVariableIsSet(LookUpVariable))
        return;
    // QTest calls initMain before it creates the application object, so this look-up runs without
    // one. For a name that is lacking, the test expects the program to end inside this call.
    const ControlDescription &control = DescribedControl(qEnvironmentVariable(LookUpVariable));
    std::printf("%s\n", qPrintable(control.name));
    // Leaving here keeps the child from running the tests itself, which would start another child
    // from each run. std::exit also flushes the name printed above, which the parent reads.
    std::exit(0);
}

void tst_Window::describedControlStopsForANameItLacks_data()
{
    QTest::addColumn<QString>("name");
    // Tells whether the child should print the name and exit with 0, or stop with the message.
    QTest::addColumn<bool>("described");
    QTest::newRow("described") << "cmdlgS" << true;
    QTest::newRow("lacking") << "cmdlgX" << false;
    QTest::newRow("empty") << "" << false;
}

// A name the description lacks stops the program with a message naming it, in
// every build (a release build skips Q_ASSERT): run in a second process.
void tst_Window::describedControlStopsForANameItLacks()
{
    QFETCH(QString, name);
    QFETCH(bool, described);

    QProcess child;
    // Starts from the parent's environment, so the child keeps the settings the executable needs
    // to start, and adds just the one variable.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(LookUpVariable), name);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    // False comes back when the child cannot start as well as when it is still running after 60
    // seconds. The output is read only after this, when it is complete.
    QVERIFY2(child.waitForFinished(60000), qPrintable(child.errorString()));
    const QString told = QString::fromLocal8Bit(child.readAllStandardError());
    if (described) {
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed(), name);
        return;
    }
    // How a fatal stop shows differs by platform and build: an abort counts as a crash, elsewhere
    // it may be a nonzero exit code. Either is accepted, and the message check below tells it from
    // an unrelated failure.
    QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("The window description has no control \"%1\"").arg(name)),
             qPrintable(told));
}

void tst_Window::startState()
{
    frmLanguage window;
    QCOMPARE(window.windowTitle(), QStringLiteral("VEK-5 Language"));
    QCOMPARE(window.windowIcon().availableSizes(), QList<QSize>{QSize(16, 16)});
    // The size is checked in twips: 610 x 446 pixels give 9150 x 6690, the outer size that Opening
    // uses.
    QCOMPARE(PixelsToTwips(window.width()), 9150.0f);
    QCOMPARE(PixelsToTwips(window.height()), 6690.0f);
    QVERIFY(window.rtbS->Text().isEmpty());
    QVERIFY(window.rtbD->Text().isEmpty());
    QVERIFY(!window.picExample->Visible());
    QVERIFY(!window.txtExample->Visible());
    QCOMPARE(window.Toolbar->Buttons(QStringLiteral("auto_select"))->Value(), 0);
    QCOMPARE(window.Toolbar->Buttons(QStringLiteral("help"))->Value(), 0);
    QCOMPARE(window.picColor->BackColor(), QColor(255, 255, 255));
    QCOMPARE(window.picColor->accessibleName(), QStringLiteral("Field kind"));
    // The accessible name stays fixed while the description carries the current kind, here the one
    // shown before any ShowKind call from outside.
    QCOMPARE(window.picColor->accessibleDescription(), QStringLiteral("NOTHING"));
    QVERIFY(window.CurrentKeyword.isEmpty());
    QVERIFY(window.cmdlgS.FileName.isEmpty());
    QVERIFY(window.cmdlgD.FileName.isEmpty());
    QCOMPARE(window.rtbS->Widget()->accessibleName(), QStringLiteral("Source"));
    QCOMPARE(window.rtbD->Widget()->accessibleName(), QStringLiteral("Destination"));
}

void tst_Window::sourcePaneHasFocusWhenShown()
{
    frmLanguage window;
    window.show();
    // The application has a focus widget only while one of its windows is active, so activation is
    // awaited first. Focus may arrive some events later, hence the polling comparison below.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE(QApplication::focusWidget(), window.rtbS->Widget());

    // Tab order: Source pane, Destination pane, example line.
    QList<QWidget *> order;
    QWidget *widget = window.rtbS->Widget();
    // The focus chain is a ring, so the walk ends when it is back at its start. The test stands at
    // the bottom because the walk begins on the very widget that ends it. Widgets other than the
    // two of interest are passed over, so toolbar buttons in between do not matter.
    do {
        if (widget == window.rtbD->Widget() || widget == window.txtExample)
            order.append(widget);
        widget = widget->nextInFocusChain();
    } while (widget != window.rtbS->Widget());
    QCOMPARE(order, (QList<QWidget *>{window.rtbD->Widget(), window.txtExample}));
}

void tst_Window::captionStaysWhenAFileIsOpen()
{
    const TestFolder folder;
    const QString path =
        folder.Write(QStringLiteral("german.lan"), ";Test.Info;Du kannst mich lesen;Location = start\r\n");
    QVERIFY(!path.isEmpty());
    // Every file dialog chooses the file; every question is answered with No.
    ScriptedDialogs dialogs(false);
    // The window gets a pointer to this object. It is declared before the window and therefore
    // destroyed after it, as is the folder that holds the file.
    dialogs.openPath = dialogs.savePath = path;
    frmLanguage window(&dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // mouseClick delivers press and release before it returns, and the scripted dialogs answer
    // without waiting for a user, so the text can be checked at once.
    QTest::mouseClick(window.Toolbar->Buttons(QStringLiteral("open_source"))->Widget(), Qt::LeftButton);
    QVERIFY(window.rtbS->Text().startsWith(QStringLiteral(";Test.Info;Du kannst")));
    QCOMPARE(window.windowTitle(), QStringLiteral("VEK-5 Language"));
}

void tst_Window::toolbarButtons_data()
{
    // Indexes count from 1, as Buttons() does, and the rows cover all 11 positions in order.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("image");    // key in the image list; empty: none
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<int>("style");
    // In twips. A negative width means that the row leaves the width unchecked, as for the
    // separator.
    QTest::addColumn<float>("width");

    const int plain = int(ButtonStyle::Plain);
    const int check = int(ButtonStyle::Check);
    QTest::newRow("clear") << 1 << "new_destination" << "Destination" << "new" << "Clear destination" << plain << 915.0f;
    QTest::newRow("separator") << 2 << "" << "" << "" << "" << int(ButtonStyle::Separator) << -1.0f;
    QTest::newRow("open source") << 3 << "open_source" << "Source" << "open" << "Open source" << plain << 915.0f;
    QTest::newRow("open destination") << 4 << "open_destination" << "Destination" << "open" << "Open destination" << plain << 915.0f;
    QTest::newRow("placeholder 0") << 5 << "" << "" << "" << "" << int(ButtonStyle::Placeholder) << 0.0f;
    QTest::newRow("save") << 6 << "save_destination" << "Destination" << "save" << "Save destination" << plain << 915.0f;
    QTest::newRow("placeholder 1000") << 7 << "" << "" << "" << "" << int(ButtonStyle::Placeholder) << 1000.0f;
    // This button has a key and a widget but no caption, image or name, because the kind indicator
    // lies over it; indicatorCoversColorButton() checks that.
    QTest::newRow("color") << 8 << "color" << "" << "" << "" << plain << 915.0f;
    QTest::newRow("placeholder 1500") << 9 << "" << "" << "" << "" << int(ButtonStyle::Placeholder) << 1500.0f;
    QTest::newRow("auto select") << 10 << "auto_select" << "Auto select" << "mark" << "Auto select" << check << 915.0f;
    QTest::newRow("help") << 11 << "help" << "Help" << "help" << "Help" << check << 915.0f;
}

void tst_Window::toolbarButtons()
{
    QFETCH(int, index);
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(QString, image);
    QFETCH(QString, accessibleName);
    QFETCH(int, style);
    QFETCH(float, width);

    frmLanguage window;
    QCOMPARE(window.Toolbar->Count(), 11);
    ToolbarButton *button = window.Toolbar->Buttons(index);
    QVERIFY(button);
    QCOMPARE(button->Key(), key);
    QCOMPARE(int(button->Style()), style);
    QCOMPARE(button->Caption(), caption);
    if (width >= 0)
        QCOMPARE(button->Width(), width);
    // Buttons must follow one another without gap or overlap. This also checks the separator
    // indirectly: button 3 has to start at the separator's left plus whatever width it has. The
    // first button has nothing before it.
    if (index > 1) {
        const ToolbarButton *before = window.Toolbar->Buttons(index - 1);
        QCOMPARE(button->Left(), before->Left() + before->Width());
    }
    // Separators and placeholders have no key and no button widget, so the checks below would have
    // nothing to work on.
    if (key.isEmpty()) {
        QVERIFY(!button->Widget());
        return;
    }
    // Compares pointers: look-up by key and by index must lead to the same object, not to an equal
    // copy.
    QCOMPARE(window.Toolbar->Buttons(key), button);
    QCOMPARE(button->Height(), 630.0f);
    QCOMPARE(button->Value(), 0);
    QCOMPARE(button->Widget()->objectName(), key);
    QCOMPARE(button->Widget()->text(), caption);
    QCOMPARE(ButtonImage(*button), image.isEmpty() ? QImage() : ImageListImage(image));
    QCOMPARE(button->Widget()->accessibleName(), accessibleName);
    QVERIFY(button->Widget()->isEnabled());
    QVERIFY(button->Widget()->toolTip().isEmpty());
}

void tst_Window::statusPanels()
{
    frmLanguage window;
    QCOMPARE(window.StatusBar->Count(), 4);
    const QStringList texts{"Info:", "Count:", "Line:", "Kind:"};
    const QList<float> widths{4500, 1440, 1440, 1440};
    // Panels count from 1 and the lists from 0, hence the index - 1.
    for (int index = 1; index <= 4; ++index) {
        QCOMPARE(window.StatusBar->Panels(index)->Text(), texts[index - 1]);
        QCOMPARE(window.StatusBar->Panels(index)->Width(), widths[index - 1]);
        QCOMPARE(window.StatusBar->Panels(index)->MinWidth(), 1440.0f);
    }
}

void tst_Window::helpStripSettings()
{
    frmLanguage window;
    QCOMPARE(window.txtExample->Text(), QStringLiteral(";Test.Info;You can read me;Location = start"));
    QCOMPARE(window.txtExample->ToolTipText(),
             QStringLiteral("Double click to put this text in the Destination field"));
    QVERIFY(!window.txtExample->isReadOnly());
    QCOMPARE(window.txtExample->Top(), 720.0f);
    QCOMPARE(window.picExample->Top(), 720.0f);
    QVERIFY(window.picExample->AutoSize());
    // 7200 x 510 twips are 480 x 34 pixels. The layout takes both into account: the strip's height
    // pushes the panes down, and its width puts the text box at 100 + 7200 + 100 = 7400.
    QCOMPARE(window.picExample->Width(), 7200.0f);
    QCOMPARE(window.picExample->Height(), 510.0f);
    QCOMPARE(window.picExample->objectName(), QStringLiteral("picExample"));
    QCOMPARE(window.txtExample->objectName(), QStringLiteral("txtExample"));
}

void tst_Window::indicatorCoversColorButton()
{
    frmLanguage window;
    const ToolbarButton *color = window.Toolbar->Buttons(QStringLiteral("color"));
    // Both must be children of the toolbar, otherwise their coordinates would have different
    // origins and the comparisons below would mean nothing.
    QCOMPARE(window.picColor->parentWidget(), static_cast<QWidget *>(window.Toolbar));
    QCOMPARE(PlaceOf(*window.picColor),
             QRectF(color->Left(), color->Top(), color->Width(), color->Height()));
    QCOMPARE(window.picColor->geometry(), color->Widget()->geometry());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint middle = color->Widget()->geometry().center();
    // childAt gives the topmost visible child at a point. Equal geometry alone would not show that
    // the tile lies above the button, and the window has to be shown for this to work.
    QCOMPARE(window.Toolbar->childAt(middle), static_cast<QWidget *>(window.picColor));
}

// What was drawn during load, before the window existed on screen, is what
// the tile shows once it is painted.
void tst_Window::indicatorDrawnAtLoadShowsWhenShown()
{
    frmLanguage window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shown = window.picColor->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // grab() includes the tile's frame while Image() holds only the drawing surface, so the frame
    // is cut off before the two are compared.
    const QRect inside = window.picColor->contentsRect();
    QCOMPARE(shown.copy(inside), window.picColor->Image().convertToFormat(QImage::Format_RGB32));
    const QList<int> ink = InkRows(window.picColor->Image(), Qt::white);
    QVERIFY(!ink.isEmpty());
    const int line = IndicatorMetrics(window.picColor->Image()).height();
    QVERIFY2(ink.first() >= line, "the label stands on the second text line");
}

void tst_Window::showKind_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("kind");

    // Only leading and trailing spaces are ignored when a label is matched. The rows below show
    // that letter case, a tab, a no-break space or a space inside the word makes it unknown, which
    // gives a black tile and leaves the rest of the label in the description.
    QTest::newRow("NOTHING as passed") << "  NOTHING" << QColor(255, 255, 255) << "NOTHING";
    QTest::newRow("NOTHING without spaces") << "NOTHING" << QColor(255, 255, 255) << "NOTHING";
    QTest::newRow("KEYWORD") << " KEYWORD" << QColor(255, 100, 100) << "KEYWORD";
    QTest::newRow("TEXT") << "     TEXT" << QColor(100, 255, 100) << "TEXT";
    QTest::newRow("INFO") << "     INFO" << QColor(100, 100, 255) << "INFO";
    QTest::newRow("trailing spaces") << "INFO   " << QColor(100, 100, 255) << "INFO";
    QTest::newRow("lower case") << "nothing" << QColor(0, 0, 0) << "nothing";
    QTest::newRow("tab before the word") << "\tNOTHING" << QColor(0, 0, 0) << "\tNOTHING";
    QTest::newRow("no-break space before the word") << QString(QChar(0xA0)) + "TEXT" << QColor(0, 0, 0)
                                                   << QString(QChar(0xA0)) + "TEXT";
    QTest::newRow("space inside") << " KEY WORD" << QColor(0, 0, 0) << "KEY WORD";
    QTest::newRow("empty") << "" << QColor(0, 0, 0) << "";
    QTest::newRow("spaces only") << "   " << QColor(0, 0, 0) << "";
    QTest::newRow("another word") << "LINE" << QColor(0, 0, 0) << "LINE";
}

void tst_Window::showKind()
{
    QFETCH(QString, label);
    QFETCH(QColor, colour);
    QFETCH(QString, kind);

    frmLanguage window;
    window.ShowKind(label);
    const QImage image = window.picColor->Image();
    QCOMPARE(window.picColor->BackColor(), colour);
    // Two opposite corners stand for the whole background: a fill that stopped short would leave
    // one of them in another colour.
    QCOMPARE(image.pixelColor(0, 0), colour);
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), colour);
    QCOMPARE(window.picColor->accessibleDescription(), kind);
    QCOMPARE(window.picColor->FontName(), QStringLiteral("Arial"));
    QCOMPARE(window.picColor->FontSize(), 8.0f);

    // Black type on a black tile cannot be seen; there only the colour counts.
    if (colour == QColor(0, 0, 0) && !label.trimmed().isEmpty())
        return;
    const QFontMetrics metrics = IndicatorMetrics(image);
    const QList<int> ink = InkRows(image, colour);
    if (label.trimmed().isEmpty()) {
        QVERIFY2(ink.isEmpty(), "two empty text lines");
        return;
    }
    QVERIFY(!ink.isEmpty());
    QVERIFY2(ink.first() >= metrics.height(), "nothing on the first text line");
    // With a line height of 14, for example, the ink has to lie in rows 14 to 27.
    QVERIFY2(ink.last() < 2 * metrics.height(), "nothing below the second text line");

    // The label starts at the left edge, moved right only by its own spaces.
    frmLanguage unindented;
    const QString word = label.trimmed();
    unindented.ShowKind(word);
    // Ink starts a little to the right of where a letter is placed. Measuring the same word
    // without its spaces and subtracting cancels that offset, so only the indent remains.
    const int indent = InkLeft(image, colour) - InkLeft(unindented.picColor->Image(), colour);
    // Takes just the part before the word. For "INFO   " that part is empty and the expected
    // indent is 0, so trailing spaces must not move the label.
    const int spaces = metrics.horizontalAdvance(label.left(label.indexOf(word)));
    // One pixel of tolerance allows for rounding of the text advance.
    QVERIFY2(qAbs(indent - spaces) <= 1, qPrintable(QString("indent %1, spaces %2").arg(indent).arg(spaces)));
}

void tst_Window::showKindLeavesNothingOfThePreviousLabel()
{
    frmLanguage window;
    // The first label is the wider one, so remains of it would stick out beside the second and
    // make the image differ from that of a window that drew only TEXT.
    window.ShowKind(QStringLiteral(" KEYWORD"));
    window.ShowKind(QStringLiteral("     TEXT"));
    frmLanguage fresh;
    fresh.ShowKind(QStringLiteral("     TEXT"));
    QCOMPARE(window.picColor->Image(), fresh.picColor->Image());
    QCOMPARE(window.picColor->accessibleDescription(), QStringLiteral("TEXT"));
}

void tst_Window::layout_data()
{
    QTest::addColumn<bool>("stripShown");
    // The sizes are applied one after another to the same window, since a run starts from the
    // places the last one left.
    QTest::addColumn<QList<WindowSizes>>("runs");
    QTest::addColumn<QRectF>("source");
    QTest::addColumn<QRectF>("destination");
    QTest::addColumn<QList<float>>("strip");    // picture Left, text box Left, Width, Height

    const QList<float> designedStrip{120, 7320, 1215, 495};
    // Text box width 9150 - 7400 - 100 = 1650. Its height goes from the designed 495 to the
    // picture's 510.
    const QList<float> opening{100, 7400, 1650, 510};

    // Pane space 6690 - 720 - 375 = 5595 is odd: both panes end in half a twip.
    QTest::newRow("strip hidden, odd pane space")
        << false << QList<WindowSizes>{Opening}
        << QRectF(100, 820, 8950, 2697.5) << QRectF(100, 3617.5, 8950, 2697.5) << opening;
    QTest::newRow("strip shown: panes move down, each h/2 shorter")
        << true << QList<WindowSizes>{Opening}
        << QRectF(100, 1330, 8950, 2442.5) << QRectF(100, 3872.5, 8950, 2442.5) << opening;
    // 6705 - 720 - 375 = 5610, half of it 2805, less a margin of 100 gives 2705. The second pane
    // starts at 720 + 2805 + 100 = 3625. The outer sizes differ from the client sizes here to show
    // that only the latter enter the sums.
    QTest::newRow("even pane space")
        << false << QList<WindowSizes>{{7005, 9150, 6705, 9000}}
        << QRectF(100, 820, 8800, 2705) << QRectF(100, 3625, 8800, 2705) << QList<float>{100, 7400, 1500, 510};
    // The minimum is on the outer size; the client area may be smaller.
    QTest::newRow("outer exactly the minimum")
        << false << QList<WindowSizes>{{4000, 5000, 3500, 4800}}
        << QRectF(100, 820, 4600, 1102.5) << QRectF(100, 2022.5, 4600, 1102.5) << designedStrip;
    QTest::newRow("outer one twip too low")
        << false << QList<WindowSizes>{{3999, 5000, 3500, 4800}}
        << Designed.source << Designed.destination << designedStrip;
    QTest::newRow("outer one twip too narrow")
        << false << QList<WindowSizes>{{4000, 4999, 3500, 4800}}
        << Designed.source << Designed.destination << designedStrip;
    QTest::newRow("too small keeps the last arrangement")
        << true << QList<WindowSizes>{Opening, {3999, 9150, 3999, 9150}}
        << QRectF(100, 1330, 8950, 2442.5) << QRectF(100, 3872.5, 8950, 2442.5) << opening;
    // 2906.5 goes down to 2906, 2907.5 up to 2908; rounding halves away
    // from zero would give 2907 and 2908.
    QTest::newRow("half pane space to the even below")
        << false << QList<WindowSizes>{{4001.5, 9150, 4001.5, 9150}}
        << QRectF(100, 820, 8950, 1353) << QRectF(100, 2273, 8950, 1353) << opening;
    // 4002.5 - 1095 = 2907.5 becomes 2908, half is 1454, and less 100 each pane is 1354 high.
    QTest::newRow("half pane space to the even above")
        << false << QList<WindowSizes>{{4002.5, 9150, 4002.5, 9150}}
        << QRectF(100, 820, 8950, 1354) << QRectF(100, 2274, 8950, 1354) << opening;
    QTest::newRow("strip shown, half pane space to the even below")
        << true << QList<WindowSizes>{{4511.5, 9150, 4511.5, 9150}}
        << QRectF(100, 1330, 8950, 1353) << QRectF(100, 2783, 8950, 1353) << opening;
    // Room for the text box: ScaleWidth - its Left before the step - 100.
    QTest::newRow("room exactly 200 on the first run")
        << false << QList<WindowSizes>{{6690, 7620, 6690, 7620}}
        << QRectF(100, 820, 7420, 2697.5) << QRectF(100, 3617.5, 7420, 2697.5) << designedStrip;
    // 7621 - 7320 - 100 = 201 is just enough, so the box moves to 7400 and gets 7621 - 7400 - 100
    // = 121. The limit applies to the room before the move, so the resulting width may be below
    // 200.
    QTest::newRow("room just over 200 on the first run")
        << false << QList<WindowSizes>{{6690, 7621, 6690, 7621}}
        << QRectF(100, 820, 7421, 2697.5) << QRectF(100, 3617.5, 7421, 2697.5)
        << QList<float>{100, 7400, 121, 510};
    QTest::newRow("first run measures from the described place")
        << false << QList<WindowSizes>{{6690, 7650, 6690, 7650}}
        << QRectF(100, 820, 7450, 2697.5) << QRectF(100, 3617.5, 7450, 2697.5)
        << QList<float>{100, 7400, 150, 510};
    // The opening run has moved the box to 7400, so 7700 - 7400 - 100 = 200 is not over the limit.
    // The strip keeps its width of 1650 while the panes still narrow to 7500.
    QTest::newRow("room exactly 200 after a run")
        << false << QList<WindowSizes>{Opening, {6690, 7700, 6690, 7700}}
        << QRectF(100, 820, 7500, 2697.5) << QRectF(100, 3617.5, 7500, 2697.5) << opening;
    QTest::newRow("room just over 200 after a run")
        << false << QList<WindowSizes>{Opening, {6690, 7701, 6690, 7701}}
        << QRectF(100, 820, 7501, 2697.5) << QRectF(100, 3617.5, 7501, 2697.5)
        << QList<float>{100, 7400, 201, 510};
    // The first run finds 7650 - 7320 - 100 = 230 and sets the width to 150. The second finds 7700
    // - 7400 - 100 = 200 and leaves it at 150, although the panes widen to 7500.
    QTest::newRow("strip arranged while hidden, kept while shown")
        << true << QList<WindowSizes>{{6690, 7650, 6690, 7650}, {6690, 7700, 6690, 7700}}
        << QRectF(100, 1330, 7500, 2442.5) << QRectF(100, 3872.5, 7500, 2442.5)
        << QList<float>{100, 7400, 150, 510};
}

void tst_Window::layout()
{
    QFETCH(bool, stripShown);
    QFETCH(QList<WindowSizes>, runs);
    QFETCH(QRectF, source);
    QFETCH(QRectF, destination);
    QFETCH(QList<float>, strip);

    frmLanguage window;
    // Visibility is set before the runs because the layout reads it to decide whether the panes
    // make room for the strip.
    window.picExample->SetVisible(stripShown);
    window.txtExample->SetVisible(stripShown);
    // The expected places in the table are worked out with these two heights, so they are checked
    // first; a changed bar then fails here and not as a puzzling pane position.
    const float toolbar = window.Toolbar->Height();
    const float statusBar = window.StatusBar->Height();
    QCOMPARE(toolbar, 720.0f);
    QCOMPARE(statusBar, 375.0f);
    // Calling Resize directly allows sizes a real window cannot have, such as 4001.5 twips, which
    // is no whole number of pixels.
    for (const WindowSizes &sizes : runs)
        window.Resize(sizes);

    const Arrangement after = ArrangementOf(window);
    QCOMPARE(after.source, source);
    QCOMPARE(after.destination, destination);
    QCOMPARE(QList<float>({after.pictureLeft, after.exampleLeft, after.exampleWidth, after.exampleHeight}),
             strip);
    QCOMPARE(window.picExample->Top(), 720.0f);
    QCOMPARE(window.txtExample->Top(), 720.0f);
    QCOMPARE(window.picExample->Width(), 7200.0f);
    QCOMPARE(window.picExample->Height(), 510.0f);
}

void tst_Window::resizeLaysOutWithTheWindowsSizes()
{
    frmLanguage window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(700, 520);
    // The resize reaches the layout through events, so the result is polled for. Once this width
    // is right, the same pass has placed the rest.
    QTRY_COMPARE(window.rtbS->Width(), 700 * 15.0f - 200);
    // The Destination pane meets the status bar, both docked to the real size.
    QCOMPARE(window.rtbD->Top() + window.rtbD->Height(), 520 * 15.0f - 375);
    QCOMPARE(window.StatusBar->geometry(), QRect(0, 520 - 25, 700, 25));
    QCOMPARE(window.Toolbar->geometry(), QRect(0, 0, 700, 48));
    QCOMPARE(window.Toolbar->Width(), 700 * 15.0f);
    // The twips 100, 820, 10300 and 3252.5 divided by 15 are 6.67, 54.67, 686.67 and 216.83, each
    // rounded to the nearest pixel.
    QCOMPARE(window.rtbS->Widget()->geometry(), QRect(7, 55, 687, 217));
}

void tst_Window::resizeBelowTheMinimumMovesNothing()
{
    frmLanguage window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Waits for the layout at the opening size, 9150 - 200, so that the snapshot below does not
    // hold the designed places.
    QTRY_COMPARE(window.rtbS->Width(), 8950.0f);
    const Arrangement before = ArrangementOf(window);
    window.resize(400, 260);    // 3900 twips high
    // The bars still follow the window below the minimum, so the status bar's new place shows that
    // the resize has been handled. Without this wait the comparisons could pass merely because
    // nothing had happened yet.
    QTRY_COMPARE(window.StatusBar->geometry().top(), 260 - 25);
    const Arrangement after = ArrangementOf(window);
    QCOMPARE(after.source, before.source);
    QCOMPARE(after.destination, before.destination);
    QCOMPARE(after.exampleWidth, before.exampleWidth);
}

// Supplies main(), which calls initMain, creates the QApplication and runs the tests. The moc
// output is included after it because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(tst_Window)
#include "tst_window.moc"
