/*
 * Checks the toolbar, status bar, picture box and text box widgets, which take their places and
 * sizes in twips and apply them as pixels, at 15 twips to a pixel in all the sizes expected here.
 * Each test builds its own plain window and the boxes in it, so nothing is shared between tests
 * and their order doesn't matter. Tests that send mouse events or look at painting on the screen
 * first show the window and wait until it is exposed. The picture box is otherwise judged by the
 * image it keeps, which needs no visible window.
 */
#include "window/picturebox.h"
#include "window/statusbarbox.h"
#include "window/textbox.h"
#include "window/toolbarbox.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

QIcon Square(const QColor &colour)
{
    QPixmap pixmap(22, 22);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// A toolbar like the window's: a button, a separator, a check button.
struct SmallToolbar
{
    QWidget window;
    ToolbarBox *toolbar;
    ToolbarButton *plain;
    ToolbarButton *separator;
    ToolbarButton *check;

    SmallToolbar()
    {
        window.resize(400, 300);
        // A bar 720 twips high, so 48 pixels, with buttons of 915 by 630 twips, so 61 by 42
        // pixels.
        toolbar = new ToolbarBox(&window, 720, 915, 630);
        plain = toolbar->AddButton("plain", "Plain", Square(Qt::red), ButtonStyle::Plain);
        // The separator has no key and no icon, only a width of its own, 120 twips in place of the
        // buttons' 915.
        separator = toolbar->AddButton(QString(), QString(), QIcon(), ButtonStyle::Separator, 120);
        check = toolbar->AddButton("check", "Check", Square(Qt::blue), ButtonStyle::Check);
    }
};

} // namespace

class tst_Adapter : public QObject
{
    Q_OBJECT

private slots:
    void toolbarPlacesButtonsInTwips();
    void toolbarFindsButtonsByKeyAndIndex();
    void checkButtonFlipsBeforeButtonClick();
    void plainButtonStaysUp();
    void settingValueRaisesNoClick();
    void noButtonClickOnceTheButtonsAreGone();
    void toolbarAndStatusBarDockOnEveryResize();
    void statusPanelsByOneBasedIndex();
    void printWritesLineUnderLine();
    void clsErasesAndGoesBackToTheTop();
    void backColorFillsTheBox();
    void drawingSurvivesRepaints();
    void drawingFollowsTheBoxSize();
    void autoSizeTakesThePictureAndItsBorder();
    void visibleIsTheBoxsOwnSetting();
    void textBoxDoubleClick();
    void twipsAreKeptAsSetAndAppliedAsPixels();
};

void tst_Adapter::toolbarPlacesButtonsInTwips()
{
    SmallToolbar t;
    QCOMPARE(t.plain->Width(), 915.0f);
    QCOMPARE(t.plain->Height(), 630.0f);
    // The bar is 720 high and the button 630, which leaves 90, half of it above the button.
    QCOMPARE(t.plain->Top(), 45.0f);
    // The buttons follow one another without a gap: each left edge is the one before plus that
    // button's width.
    QCOMPARE(t.separator->Left(), t.plain->Left() + 915);
    QCOMPARE(t.separator->Width(), 120.0f);
    QCOMPARE(t.check->Left(), t.separator->Left() + 120);
    // The widget stands where the twips say, in the toolbar's coordinates.
    const QRect expected(TwipsToPixels(t.check->Left()), TwipsToPixels(t.check->Top()), 61, 42);
    QCOMPARE(t.check->Widget()->geometry(), expected);
    QCOMPARE(t.check->Widget()->parentWidget(), static_cast<QWidget *>(t.toolbar));
    // A separator takes up room and an index but has no widget, so callers have to check for null
    // before they use it.
    QVERIFY(!t.separator->Widget());
}

void tst_Adapter::toolbarFindsButtonsByKeyAndIndex()
{
    SmallToolbar t;
    QCOMPARE(t.toolbar->Buttons("check"), t.check);
    // Keys are case-sensitive. An empty key finds nothing, even though the separator was added
    // with one.
    QCOMPARE(t.toolbar->Buttons("Check"), nullptr);
    QCOMPARE(t.toolbar->Buttons(QString()), nullptr);
    // Indexes start at 1 and count the separator. 0 and 4, just outside the three buttons, give
    // null.
    QCOMPARE(t.toolbar->Buttons(1), t.plain);
    QCOMPARE(t.toolbar->Buttons(2), t.separator);
    QCOMPARE(t.toolbar->Buttons(0), nullptr);
    QCOMPARE(t.toolbar->Buttons(4), nullptr);
}

void tst_Adapter::checkButtonFlipsBeforeButtonClick()
{
    SmallToolbar t;
    t.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    QList<int> valuesSeen;
    // The value is read while the signal is being handled. Read after the clicks, it would show
    // only the last state and not whether the button had flipped by the time its handlers ran.
    QObject::connect(t.toolbar, &ToolbarBox::ButtonClick, t.toolbar,
                     [&](ToolbarButton *button) { valuesSeen.append(button->Value()); });
    QSignalSpy clicks(t.toolbar, &ToolbarBox::ButtonClick);

    QTest::mouseClick(t.check->Widget(), Qt::LeftButton);
    QTest::mouseClick(t.check->Widget(), Qt::LeftButton);
    QTest::mouseClick(t.check->Widget(), Qt::LeftButton);
    QCOMPARE(clicks.count(), 3);
    QCOMPARE(clicks.at(0).at(0).value<ToolbarButton *>(), t.check);
    // Starting from 0, three clicks give 1, 0 and 1. A button that flipped after the signal would
    // give 0, 1 and 0.
    QCOMPARE(valuesSeen, (QList<int>{1, 0, 1}));
    QCOMPARE(t.check->Value(), 1);
}

void tst_Adapter::plainButtonStaysUp()
{
    SmallToolbar t;
    t.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    QSignalSpy clicks(t.toolbar, &ToolbarBox::ButtonClick);
    QTest::mouseClick(t.plain->Widget(), Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).value<ToolbarButton *>(), t.plain);
    QCOMPARE(t.plain->Value(), 0);
    // A click on the toolbar must not leave the keyboard focus on the button.
    QVERIFY(!t.plain->Widget()->hasFocus());
}

void tst_Adapter::settingValueRaisesNoClick()
{
    SmallToolbar t;
    QSignalSpy clicks(t.toolbar, &ToolbarBox::ButtonClick);
    t.check->SetValue(1);
    QCOMPARE(t.check->Value(), 1);
    t.check->SetValue(0);
    QCOMPARE(t.check->Value(), 0);
    // A plain button can't be pressed in from code either: the value is ignored and stays 0.
    t.plain->SetValue(1);
    QCOMPARE(t.plain->Value(), 0);
    QCOMPARE(clicks.count(), 0);
}

// The toolbar's list of buttons goes before its child widgets when it is
// deleted: a button clicked in between (here by a child deleted before it)
// must reach no one.
void tst_Adapter::noButtonClickOnceTheButtonsAreGone()
{
    class ClickWhenDeleted : public QObject
    {
    public:
        ClickWhenDeleted(QObject *parent, bool &clicked) : QObject(parent), m_clicked(clicked) {}
        ~ClickWhenDeleted() override
        {
            // The QPointer turns null if the button is destroyed first. The flag then stays false,
            // and the check after the delete fails instead of passing without a click.
            if (button) {
                button->click();
                m_clicked = true;
            }
        }
        QPointer<QAbstractButton> button;

    private:
        bool &m_clicked;
    };

    QWidget window;
    auto *toolbar = new ToolbarBox(&window, 720, 915, 630);
    // Declared outside the toolbar because the clicker writes to it from its destructor, in the
    // middle of the delete.
    bool clickedInTeardown = false;
    // Child objects are deleted in the order they were added, so this has to be created before
    // AddButton() makes the button's widget.
    auto *clicker = new ClickWhenDeleted(toolbar, clickedInTeardown); // deleted before the buttons
    ToolbarButton *plain = toolbar->AddButton("plain", "Plain", Square(Qt::red), ButtonStyle::Plain);
    clicker->button = plain->Widget();
    int clicks = 0;
    // The window is the receiver because it outlives the toolbar: the connection can't have gone
    // quiet just because its receiver was destroyed.
    QObject::connect(toolbar, &ToolbarBox::ButtonClick, &window, [&clicks](ToolbarButton *) { ++clicks; });
    // Shows that the connection works, so that a count still at 1 after the delete means the late
    // click was held back.
    plain->Widget()->click();
    QCOMPARE(clicks, 1);

    delete toolbar;
    QVERIFY(clickedInTeardown);
    QCOMPARE(clicks, 1);
}

void tst_Adapter::toolbarAndStatusBarDockOnEveryResize()
{
    QWidget window;
    window.resize(400, 300);
    auto *toolbar = new ToolbarBox(&window, 720, 915, 630);
    auto *statusBar = new StatusBarBox(&window, 375);
    // Already docked when built, before the window is shown: 720 twips are 48 pixels at the top,
    // and 375 are 25 at the bottom, from 300 - 25 = 275.
    QCOMPARE(toolbar->geometry(), QRect(0, 0, 400, 48));
    QCOMPARE(statusBar->geometry(), QRect(0, 275, 400, 25));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(520, 410);
    // The resize may reach the window only later through the event loop, so this waits for it. At
    // a height of 410 the status bar then starts at 385.
    QTRY_COMPARE(toolbar->geometry(), QRect(0, 0, 520, 48));
    QCOMPARE(statusBar->geometry(), QRect(0, 385, 520, 25));
    QCOMPARE(toolbar->Height(), 720.0f);
    QCOMPARE(toolbar->Width(), 520 * 15.0f);
    QCOMPARE(statusBar->Height(), 375.0f);
}

void tst_Adapter::statusPanelsByOneBasedIndex()
{
    QWidget window;
    auto *bar = new StatusBarBox(&window, 375);
    StatusPanel *first = bar->AddPanel("Info:", 4500, 1440);
    StatusPanel *second = bar->AddPanel("Count:", 1440, 1440);
    QCOMPARE(bar->Panels(1), first);
    QCOMPARE(bar->Panels(2), second);
    QCOMPARE(bar->Panels(0), nullptr);
    QCOMPARE(bar->Panels(3), nullptr);
    bar->Panels(1)->SetText("Counter: 57");
    QCOMPARE(first->Text(), QStringLiteral("Counter: 57"));
    QCOMPARE(second->Text(), QStringLiteral("Count:"));
    // The first panel's 4500 twips are 300 pixels, and the second starts no further left than its
    // last column.
    QCOMPARE(first->Widget()->width(), 300);
    QVERIFY(second->Widget()->x() >= first->Widget()->geometry().right());
}

void tst_Adapter::printWritesLineUnderLine()
{
    QWidget window;
    PictureBox box(&window);
    // 1500 by 900 twips make an image of 100 by 60 pixels, with room for the strips compared
    // below.
    box.Move(0, 0, 1500, 900);
    box.SetAutoRedraw(true);
    box.SetBackColor(Qt::white);
    box.SetFontName("Arial");
    box.SetFontSize(8);
    box.Print("X");
    box.Print("X");
    QImage image = box.Image();
    // The height of a line depends on the resolution of what is drawn on, so the metrics are taken
    // for the image itself.
    const int line = QFontMetrics(QFont("Arial", 8), &image).height();

    // The same X, one line lower, both at the left edge.
    const QImage first = image.copy(0, 0, image.width(), line);
    const QImage second = image.copy(0, line, image.width(), line);
    QCOMPARE(second, first);
    QImage blank(first.size(), first.format());
    blank.fill(Qt::white);
    // Two blank strips would be equal as well, so the first must really hold the letter. The third
    // strip being blank shows that nothing was written lower down.
    QVERIFY(first != blank);
    QCOMPARE(image.copy(0, 2 * line, image.width(), line), blank);
}

void tst_Adapter::clsErasesAndGoesBackToTheTop()
{
    QWidget window;
    PictureBox box(&window);
    box.Move(0, 0, 1500, 900);
    box.SetAutoRedraw(true);
    box.SetBackColor(Qt::white);
    box.Print("A");
    // A copy that later drawing doesn't change, kept to compare with the end of the test.
    const QImage once = box.Image();
    box.Print("B");
    box.Cls();
    QImage blank(once.size(), once.format());
    blank.fill(Qt::white);
    QCOMPARE(box.Image(), blank);
    box.Print("A");
    // Equal pixel for pixel only if Cls() has removed both letters and also moved the next line
    // back to the top.
    QCOMPARE(box.Image(), once);
}

void tst_Adapter::backColorFillsTheBox()
{
    QWidget window;
    PictureBox box(&window);
    box.SetBorder(true);
    box.Move(0, 0, 915, 630);
    box.SetAutoRedraw(true);
    box.Print("drawn");
    // Set after printing on purpose: a new background wipes what was drawn, so the loop expects
    // the colour at every pixel.
    box.SetBackColor(QColor(100, 255, 100));
    const QImage image = box.Image();
    // The box is 61 by 42 pixels, and the border takes 2 on each side, which leaves 57 by 38 for
    // the drawing.
    QCOMPARE(image.size(), QSize(57, 38));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixelColor(x, y), QColor(100, 255, 100));
    }
}

void tst_Adapter::drawingSurvivesRepaints()
{
    QWidget window;
    window.resize(200, 100);
    auto *box = new PictureBox(&window);
    box->SetBorder(true);
    box->Move(150, 150, 915, 630);
    box->SetAutoRedraw(true);
    box->SetBackColor(QColor(255, 100, 100));
    // Printing a blank moves the keyword down to the second line.
    box->Print(" ");
    box->Print("KEYWORD");
    const QImage drawn = box->Image();   // drawn before the window is shown

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box->repaint();
    // The grab takes in the border, which the kept image hasn't got, so only the contents are
    // compared. Images of different formats are never equal, hence the same conversion on both
    // sides.
    const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.copy(box->contentsRect()), drawn.convertToFormat(QImage::Format_RGB32));
}

void tst_Adapter::drawingFollowsTheBoxSize()
{
    QWidget window;
    PictureBox box(&window);
    box.Move(0, 0, 375, 375);
    box.SetAutoRedraw(true);
    box.SetBackColor(Qt::white);
    box.Print("A");
    const QImage small = box.Image();
    QCOMPARE(small.size(), QSize(25, 25));
    box.SetWidth(915);
    box.SetHeight(630);
    const QImage large = box.Image();
    QCOMPARE(large.size(), QSize(61, 42));
    // Growing from 25 by 25 to 61 by 42 keeps the old drawing in the top left corner and fills the
    // new part with the background, down to the last pixel at 60, 41.
    QCOMPARE(large.copy(0, 0, 25, 25), small);
    QCOMPARE(large.pixelColor(60, 41), QColor(Qt::white));
}

void tst_Adapter::autoSizeTakesThePictureAndItsBorder()
{
    QWidget window;
    PictureBox box(&window);
    box.SetBorder(true);
    box.Move(120, 720, 1000, 1000);
    QPixmap picture(476, 30);
    picture.fill(Qt::yellow);
    box.SetAutoSize(true);
    box.SetPicture(picture);
    // The picture's 476 by 30 pixels plus 2 of border on each side are 480 by 34, and times 15
    // that is 7200 by 510 twips. The size set by Move() gives way, while the left edge stays.
    QCOMPARE(box.Width(), 7200.0f);
    QCOMPARE(box.Height(), 510.0f);
    QCOMPARE(box.size(), QSize(480, 34));
    QCOMPARE(box.Left(), 120.0f);
    QCOMPARE(box.Image().pixelColor(0, 0), QColor(Qt::yellow));
}

void tst_Adapter::visibleIsTheBoxsOwnSetting()
{
    QWidget window;     // never shown
    PictureBox box(&window);
    TextBox text(&window);
    // Qt's isVisible() is false for a child until its window is shown, so Visible() must answer
    // from the box's own setting.
    QVERIFY(box.Visible());
    QVERIFY(text.Visible());
    box.SetVisible(false);
    text.SetVisible(false);
    QVERIFY(!box.Visible());
    QVERIFY(!text.Visible());
    box.SetVisible(true);
    QVERIFY(box.Visible());
}

void tst_Adapter::textBoxDoubleClick()
{
    QWidget window;
    window.resize(300, 100);
    auto *box = new TextBox(&window);
    box->Move(100, 100, 3000, 495);
    box->SetText(";Test.Info;You can read me;Location = start");
    box->SetToolTipText("Double click to put this text in the Destination field");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(box, &TextBox::DblClick);
    QTest::mouseClick(box, Qt::LeftButton);
    // A single click must not count, and the double click below must raise the signal just once.
    QCOMPARE(clicks.count(), 0);
    QTest::mouseDClick(box, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(box->Text(), QStringLiteral(";Test.Info;You can read me;Location = start"));
    QCOMPARE(box->toolTip(), QStringLiteral("Double click to put this text in the Destination field"));
}

void tst_Adapter::twipsAreKeptAsSetAndAppliedAsPixels()
{
    QWidget window;
    TextBox box(&window);
    box.Move(100, 720, 1650, 510);
    // 2697.5 twips are 179.83 pixels. The widget gets 180, and Height() still returns the value as
    // it was set. The left edge is rounded in the same way, from 100 twips or 6.67 pixels to 7.
    box.SetHeight(2697.5);
    QCOMPARE(box.Height(), 2697.5f);
    QCOMPARE(box.geometry(), QRect(7, 48, 110, 180));
}

QTEST_MAIN(tst_Adapter)
#include "tst_adapter.moc"
