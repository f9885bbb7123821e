// Go to in the real window: its completions as each character is typed, the
// width of their list, and what it does with the keyword it is given.

#include "assist/assists.h"
#include "assist/gotodialog.h"
#include "tests/support/aided_window.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextCursor>

namespace {

struct Window : AidedWindow {
    explicit Window(const QStringList &destination) : AidedWindow(false, {.destination = destination.join(u'\r')}) {}
    GoToDialog &GoTo() { return *assists->GoTo(); }
    QLineEdit *Field() { return GoTo().findChild<QLineEdit *>(); }
    // Ctrl+G from the Destination, the keywords gathered.
    bool Open()
    {
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        window.rtbD->Widget()->setFocus();
        QTest::keyClick(window.rtbD->Widget(), Qt::Key_G, Qt::ControlModifier);
        return QTest::qWaitFor([this] { return Field()->hasFocus() && GoTo().KeywordsReady(); });
    }
    QStringList Offered()
    {
        QCompleter *completer = GoTo().Completer();
        QStringList offered;
        for (int row = 0; row < completer->completionCount(); ++row) {
            completer->setCurrentRow(row);
            offered << completer->currentCompletion();
        }
        return offered;
    }
    QString Selected() { return window.rtbD->Widget()->textCursor().selectedText(); }
};

} // namespace

class tst_gotodialog : public QObject
{
    Q_OBJECT

private slots:
    void completionsAreTheKeywordsWithThePrefix_data();
    void completionsAreTheKeywordsWithThePrefix();
    void whatIsTypedBeforeTheKeywordsAreThereIsCompleted();
    void theListIsAsWideAsItsWidestEntry_data();
    void theListIsAsWideAsItsWidestEntry();
    void theKeywordIsTrimmed_data();
    void theKeywordIsTrimmed();
};

void tst_gotodialog::completionsAreTheKeywordsWithThePrefix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("a stretch in the middle") << "Menu.F" << QStringList{"Menu.File", "Menu.Find", "Menu.Font"};
    QTest::newRow("the first keywords") << "Edit" << QStringList{"Edit", "Edit.Copy"};
    QTest::newRow("the last keyword") << "Zoom" << QStringList{"Zoom.In"};
    QTest::newRow("case counts") << "menu" << QStringList{"menu.lower"};
    QTest::newRow("none") << "Menu.X" << QStringList{};
    QTest::newRow("nothing typed") << "" << QStringList{};
}

// Each keyword once, those that begin with what was typed and no other,
// however the keywords stand in the text.
void tst_gotodialog::completionsAreTheKeywordsWithThePrefix()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    Window w({";Menu.Font;Schrift", ";Zoom.In;Größer", ";Menu.File;Datei", ";Edit.Copy;Kopieren", ";Menu.Find;Suchen",
              ";Menu.File;Datei again", ";Edit;Bearbeiten", "no keyword", ";menu.lower;klein", ";Menu;Menü"});
    QVERIFY(w.Open());
    QTest::keyClicks(w.Field(), typed);
    QCOMPARE(w.Offered(), expected);
    QTRY_COMPARE(w.GoTo().Completer()->popup()->isVisible(), !expected.isEmpty());
}

// The keywords come from aside: characters typed before they are there get
// their completions once they come, and opening alone shows none.
void tst_gotodialog::whatIsTypedBeforeTheKeywordsAreThereIsCompleted()
{
    Window w({";Menu.Font;Schrift", ";Menu.File;Datei", ";Edit;Bearbeiten"});
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.window.rtbD->Widget()->setFocus();
    w.GoTo().Open();
    QTest::keyClicks(w.Field(), "Menu.F");
    QVERIFY(!w.GoTo().KeywordsReady());
    QTRY_VERIFY(w.GoTo().Completer()->popup()->isVisible());
    QCOMPARE(w.Offered(), (QStringList{"Menu.File", "Menu.Font"}));

    w.GoTo().hide();
    w.GoTo().Open();
    QTRY_VERIFY(w.GoTo().KeywordsReady());
    QTest::qWait(50);
    QVERIFY(!w.GoTo().Completer()->popup()->isVisible());
}

void tst_gotodialog::theListIsAsWideAsItsWidestEntry_data()
{
    QTest::addColumn<int>("length");

    QTest::newRow("wider than the field") << 60;
    QTest::newRow("wider than the screen") << 3000;
}

// After a long common prefix every entry can still be told apart: the list
// is as wide as its widest entry, and never wider than the screen.
void tst_gotodialog::theListIsAsWideAsItsWidestEntry()
{
    QFETCH(int, length);
    const QString widest = "Gtk.StockLabel." + QString(length, u'W');
    Window w({";Gtk.StockLabel.Open;Öffnen", ";" + widest + ";Breit", ";Gtk.StockLabel.Close;Schließen",
              ";Other;Anders"});
    QVERIFY(w.Open());
    QTest::keyClicks(w.Field(), "Gtk.StockLabel.");
    QAbstractItemView *popup = w.GoTo().Completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    const int screen = w.Field()->screen()->availableGeometry().width();
    QVERIFY2(popup->width() <= screen, qPrintable(QString("%1 > %2").arg(popup->width()).arg(screen)));
    QVERIFY(popup->width() > w.Field()->width());
    const int needed = popup->fontMetrics().horizontalAdvance(widest);
    if (needed < screen)
        QVERIFY2(popup->viewport()->width() >= needed,
                 qPrintable(QString("%1 < %2").arg(popup->viewport()->width()).arg(needed)));
    else
        QCOMPARE(popup->width(), screen);
    // Inside the screen.
    QVERIFY(w.Field()->screen()->availableGeometry().contains(popup->geometry()));
}

void tst_gotodialog::theKeywordIsTrimmed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");

    QTest::newRow("a space after") << "K2 " << "two";
    QTest::newRow("spaces around") << "  K2\t" << "two";
    QTest::newRow("a space after a prefix") << "K3 " << "three";
    QTest::newRow("a line number with spaces") << " 1 " << "one";
}

// What the field holds is trimmed before it is looked up.
void tst_gotodialog::theKeywordIsTrimmed()
{
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    Window w({";K1;one", ";K2;two", ";K30;three"});
    QVERIFY(w.Open());
    w.Field()->setText(typed);
    QVERIFY(w.GoTo().Go());
    QCOMPARE(w.Selected(), selected);
}

QTEST_MAIN(tst_gotodialog)
#include "tst_gotodialog.moc"
