// Spelling underlines and the spelling menu of a pane, on real widgets: a
// pane with a dictionary the test makes, and the window with the dictionary
// of its locale.

#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/paneedit.h"
#include "window/translationsession.h"
#include "assist/assists.h"
#include "assist/panespelling.h"

#include "tests/support/aided_window.h"
#include "tests/support/fake_dictionary.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <hunspell.hxx>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The whole vocabulary of the test dictionary. The misspelt words of the tests, such as "Fehlr",
// "Dtei" and "Datie", must stay out of it, and a new word close to one of them changes the
// suggestions Hunspell gives.
const QString Words[] = {"Das", "ist", "Datei", "Dateien", "öffnen", "Größe", "ändern", "Fehler", "gut", "Text",
                         // Neighbours of "Datie", which has more suggestions than the menu shows.
                         "Date", "Dati", "Datier", "Datien", "Daties", "Datae", "Datte", "Datse"};
const QString TryLetters = QStringLiteral("enrtaisdhulgocmöüäß");

// A misspelt word by its offset in the document and its text as it stands there. Comparing by
// value lets a test check a whole list at once.
struct Underline {
    int start;
    QString word;
    friend bool operator==(const Underline &, const Underline &) = default;
};

QList<Underline> Underlines(PaneSpelling *spelling)
{
    QList<Underline> underlines;
    for (const QTextCursor &word : spelling->UnderlinedWords())
        underlines.append({word.selectionStart(), word.selectedText()});
    return underlines;
}

// The words without their offsets, for tests in which an edit moves the text or only the choice of
// words matters.
QStringList UnderlinedWords(PaneSpelling *spelling)
{
    QStringList words;
    for (const Underline &u : Underlines(spelling))
        words.append(u.word);
    return words;
}

// Red pixels of the viewport under the characters [start, end) of one line,
// and in how many rows they are.
struct Red {
    int pixels = 0;
    int rows = 0;
};

// Takes a picture of the viewport and counts in the rectangle between the two caret positions.
// Both ends must be on the same visual line and scrolled into view, because the height is taken
// from `start` alone.
Red RedUnder(QPlainTextEdit *edit, int start, int end)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(start);
    const QRect from = edit->cursorRect(cursor);
    cursor.setPosition(end);
    const QRect to = edit->cursorRect(cursor);
    const QImage image = edit->viewport()->grab().toImage();
    // Caret rectangles are in logical pixels and the image is in device pixels, so each bound is
    // multiplied: at 1.5, a top of 10 is image row 15.
    const qreal ratio = image.devicePixelRatio();
    Red red;
    // Four logical pixels more than the caret's rectangle, as the wave may reach below it.
    for (int y = int(from.top() * ratio); y < int((from.bottom() + 4) * ratio) && y < image.height(); ++y) {
        int inRow = 0;
        for (int x = int((from.left() + 1) * ratio); x < int(to.left() * ratio) && x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Black, grey and white have equal channels and never count. Pure red drawn over white
            // with alpha 100 gives (255, 155, 155), a difference of 100, and counts; with alpha 50
            // the difference is 50, and it does not.
            if (c.red() - c.green() > 60 && c.red() - c.blue() > 60)
                ++inRow;
        }
        red.pixels += inRow;
        // Adds one for a row with any red in it, however much. A straight thin line would fill few
        // rows, a wave fills several.
        red.rows += inRow > 0;
    }
    return red;
}

int RedPixelsUnder(QPlainTextEdit *edit, int start, int end)
{
    return RedUnder(edit, start, end).pixels;
}

// Hunspell's own suggestions for a word of the UTF-8 dictionary, all of them.
QStringList AllHunspellSuggestions(const QString &folder, const QString &word)
{
    // A second checker on the same two files, so that the expected suggestions do not come from
    // the code under test. Hunspell takes its paths as bytes, hence encodeName().
    Hunspell hunspell(QFile::encodeName(folder + QStringLiteral("/de_DE.aff")).constData(),
                      QFile::encodeName(folder + QStringLiteral("/de_DE.dic")).constData());
    QStringList suggestions;
    // toStdString() gives UTF-8, which is the encoding this dictionary was made with; another one
    // would need a conversion here.
    for (const std::string &s : hunspell.suggest(word.toStdString()))
        suggestions.append(QString::fromStdString(s));
    return suggestions;
}

// The same, at most six.
QStringList HunspellSuggestions(const QString &folder, const QString &word)
{
    const QStringList suggestions = AllHunspellSuggestions(folder, word);
    // first() must not be asked for more than there is: with three suggestions the minimum of 6
    // and 3 takes all three.
    return suggestions.first(std::min<qsizetype>(6, suggestions.size()));
}

// Picks the menu's item with this text.
bool Choose(QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    // The text must match exactly, with '&' doubled where the menu doubles it. Without a match the
    // result is false and the menu stays open.
    const auto found = std::find_if(actions.begin(), actions.end(), [&](QAction *a) { return a->text() == text; });
    if (found == actions.end())
        return false;
    (*found)->trigger();
    menu->close();
    return true;
}

// Paint events that a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        // False passes the event on, so the widget still paints while it is being counted.
        return false;
    }
};

QMenu *OpenMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Where the character at a document position is in the viewport.
QPoint PointAt(QPlainTextEdit *edit, int position)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(position);
    return edit->cursorRect(cursor).center();
}

// A right click on the character at a document position; the menu it opens.
QMenu *RightClickAt(QPlainTextEdit *edit, int position)
{
    const QPoint point = PointAt(edit, position);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, edit->viewport()->mapToGlobal(point));
    QApplication::sendEvent(edit->viewport(), &event);
    // Null if the click opened nothing, so callers check the result before they use it.
    return OpenMenu();
}

// The items' texts without the key Qt shows beside an item, which it leaves
// out while a shortcut of the focused pane has the key (Ctrl+Y for Redo).
QStringList ActionTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    // What follows the tab is the key: "&Redo\tCtrl+Y" becomes "&Redo". Both sides of a comparison
    // go through this function, so the focus at the time makes no difference.
    for (const QAction *action : actions)
        texts.append(action->isSeparator() ? QStringLiteral("---") : action->text().section(u'\t', 0, 0));
    return texts;
}

// Types `text` key by key; QTest::keyClicks knows only ASCII.
void Type(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // A character such as 'Ü' has no key that keyClick() could look up. It is sent as an
        // unknown key that carries the character as its text, which is what the edit inserts.
        if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The offscreen platform says at each popup menu that it cannot raise it or
// grab the keyboard for it; that is the platform, not the program.
QtMessageHandler g_qtHandler = nullptr;

void QuietAboutPopups(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support ")))
        return;
    g_qtHandler(type, context, message);
}

enum class MenuFrom { Mouse, MenuKey, ShiftF10 };

// The density the panes are drawn at (--scale).
qreal g_scale = 1;

} // namespace

// Needed for the test data columns of this type, and placed outside the unnamed namespace because
// the macro demands it.
Q_DECLARE_METATYPE(MenuFrom)

class tst_PaneSpelling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void underlinesMisspeltWordsOfTheTextFieldOnly();
    void underlineIsRedAndWavyAndDrawn();
    void documentNeverSeesTheUnderlines();
    void typingARightWordTakesTheUnderlineOffAtOnce();
    void typingAWrongWordUnderlinesIt();
    void onlyVisibleParagraphsAreUnderlined();
    void menuOnAMisspeltWord_data();
    void menuOnAMisspeltWord();
    void menuOnARightWordIsQtsOwn();
    void suggestionReplacesTheWordInOneUndoStep();
    void suggestionsInARowAreUndoneOneByOne();
    void menuIsForTheWordUnderThePointer_data();
    void menuIsForTheWordUnderThePointer();
    void menuHoldsSixSuggestionsAtMost();
    void suggestionKeepsTheAccelerator();
    void wordsAreCheckedInTheirComposedForm();
    void waveTileIsWholeDevicePixels_data();
    void waveTileIsWholeDevicePixels();
    void untranslatedLinesAreLeftAlone();
    void waveUnderAWordIsTheWholeTile();
    void ignoreAllTakesTheUnderlineOffEveryOccurrence();
    void noDictionaryNoSpelling_data();
    void noDictionaryNoSpelling();
    void windowChecksTheDestinationOnly();

private:
    // Holds the dictionary files for the whole run; they are written once and only read
    // afterwards.
    QTemporaryDir m_folder;
    // Owns the panes of the current test. The plain pointers below are set anew by init() for each
    // test and each data row, and must not be used once the host has been reset.
    std::unique_ptr<QWidget> m_host;
    PaneBox *m_pane = nullptr;
    QPlainTextEdit *m_edit = nullptr;
    PaneSpelling *m_spelling = nullptr;
};

void tst_PaneSpelling::initTestCase()
{
    // Over QTest's own handler, which passes the rest on.
    g_qtHandler = qInstallMessageHandler(QuietAboutPopups);
    QVERIFY(m_folder.isValid());
    // Writes the de_DE files that init() and HunspellSuggestions() open by name.
    MakeDictionary(m_folder.path(), "de_DE", "UTF-8", TryLetters, QStringList(std::begin(Words), std::end(Words)));
}

void tst_PaneSpelling::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(480, 240);
    // The spelling checks a pane of a translation; its Source stays hidden.
    auto *source = new PaneBox(QStringLiteral("rtbS"), m_host.get());
    source->Widget()->hide();
    m_pane = new PaneBox(QStringLiteral("rtbD"), m_host.get());
    m_edit = m_pane->Widget();
    m_edit->setGeometry(0, 0, 480, 240);
    auto *session = new TranslationSession(source, m_pane, m_host.get());
    // The checker gets its files directly, so the tests on this pane do not depend on the locale.
    // Only ForLocale() and the whole window look at that.
    m_spelling = new PaneSpelling(
        *session, Side::Destination, std::make_unique<SpellChecker>(DictionaryFiles{"de_DE", m_folder.filePath("de_DE.aff"), m_folder.filePath("de_DE.dic")}));
    m_host->show();
    // The tests grab pixels and count on visible paragraphs, so the widget has to be on screen
    // with its final size first.
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void tst_PaneSpelling::cleanup()
{
    // A test that failed halfway may have left its menu open over the pane, so it is closed before
    // the host goes.
    if (QMenu *menu = OpenMenu())
        menu->close();
    m_host.reset();
}

void tst_PaneSpelling::underlinesMisspeltWordsOfTheTextFieldOnly()
{
    // The words to be passed over are wrong on purpose: "Fehlr" in the keyword and in the info,
    // "Prefx" before the first semicolon, "{nmae}" in braces and "NAEM" in capitals. The no-break
    // space must part "öffnen" from "Dtei", or the two would be one word.
    const QString text = QStringLiteral(";Fehlr.Kee;Größe ändern Fehlr %s {nmae} NAEM;Infoo Fehlr\r"
                                        "Prefx;Kee;Das ist gut;Infoo\r"
                                        ";Kee;Datei öffnen\u00a0Dtei");
    m_pane->SetText(text);
    QCoreApplication::processEvents();
    // The search starts at 20 to get past the "Fehlr" of the keyword at offset 1; it finds the one
    // in the text field at 24.
    const int second = int(text.indexOf(QStringLiteral("Fehlr"), 20));
    const int dtei = int(text.lastIndexOf(QStringLiteral("Dtei")));
    QCOMPARE(Underlines(m_spelling), (QList<Underline>{{second, "Fehlr"}, {dtei, "Dtei"}}));
}

void tst_PaneSpelling::underlineIsRedAndWavyAndDrawn()
{
    const QString text = QStringLiteral(";Kee;Größe Fehlr;Infoo");
    m_pane->SetText(text);
    const int fehlr = int(text.indexOf(QStringLiteral("Fehlr")));
    const int groesse = int(text.indexOf(QStringLiteral("Größe")));
    // The underline shows only after a paint event, so the check is repeated until it does. The
    // later checks for no red can then rely on a painted pane.
    QTRY_VERIFY(RedPixelsUnder(m_edit, fehlr, fehlr + 5) > 5);
    // A wave, not a line.
    QVERIFY(RedUnder(m_edit, fehlr, fehlr + 5).rows >= 2);
    // The correct word next to it, with its umlaut and ß, must have no red at all.
    QCOMPARE(RedPixelsUnder(m_edit, groesse, groesse + 5), 0);
    QCOMPARE(RedPixelsUnder(m_edit, 1, 4), 0);                          // keyword
    QCOMPARE(RedPixelsUnder(m_edit, int(text.size()) - 5, int(text.size())), 0);  // info
    QCOMPARE(PaneSpelling::UnderlineFormat().underlineStyle(), QTextCharFormat::SpellCheckUnderline);
    QCOMPARE(PaneSpelling::UnderlineFormat().underlineColor(), QColor(QStringLiteral("#FF0000")));
}

void tst_PaneSpelling::documentNeverSeesTheUnderlines()
{
    QString text;
    // Far more lines than fit, so that scrolling to the middle brings up paragraphs that have not
    // been checked before.
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral(";Kee%1;Fehlr Dtei Größe wrongg;Infoo\r").arg(i);
    m_pane->SetText(text);
    QCoreApplication::processEvents();
    QTextDocument *document = m_edit->document();
    // The spies come after SetText(), whose own changes would be counted otherwise. From here on
    // the document must not report anything.
    QSignalSpy change(document, &QTextDocument::contentsChange);
    QSignalSpy changed(document, &QTextDocument::contentsChanged);
    QSignalSpy undo(document, &QTextDocument::undoCommandAdded);
    QSignalSpy selection(m_pane, &PaneBox::SelChange);
    const int revision = document->revision();

    // This and the next steps each make the spelling work again: a direct question, scrolling, a
    // new size with new line breaks, and an ignored word.
    QVERIFY(!Underlines(m_spelling).isEmpty());
    m_edit->verticalScrollBar()->setValue(m_edit->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    m_host->resize(300, 400);
    m_edit->setGeometry(0, 0, 300, 400);
    QCoreApplication::processEvents();
    m_spelling->Checker().IgnoreAll(QStringLiteral("Dtei"));
    m_edit->viewport()->update();
    QCoreApplication::processEvents();
    // "Fehlr" and "wrongg" are still wrong with "Dtei" ignored, so there must be underlines left.
    // Otherwise the silence of the spies would prove nothing.
    QVERIFY(!Underlines(m_spelling).isEmpty());

    QCOMPARE(change.count(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(undo.count(), 0);
    QCOMPARE(selection.count(), 0);
    QCOMPARE(document->revision(), revision);
    // Neither the formats of the document nor the edit's extra selections may carry the
    // underlines: the first would mark the text as changed, the second belong to whoever sets them
    // on the edit.
    QVERIFY(m_edit->extraSelections().isEmpty());
    QCOMPARE(document->availableUndoSteps(), 0);
    QVERIFY(!document->isModified());
    QCOMPARE(m_pane->Text(), text);
    QCOMPARE(m_pane->SelStart(), 0);
}

void tst_PaneSpelling::typingARightWordTakesTheUnderlineOffAtOnce()
{
    m_pane->SetText(QStringLiteral(";Kee;Das Fehlr ist;Infoo"));
    // "Fehlr" takes the offsets 9 to 14 in this line.
    QTRY_VERIFY(RedPixelsUnder(m_edit, 9, 14) > 5);
    QCOMPARE(UnderlinedWords(m_spelling), QStringList{"Fehlr"});
    m_pane->SetSelStart(13);   // Fehl|r
    QTest::keyClick(m_edit, Qt::Key_E);
    QCOMPARE(m_pane->Text(), QStringLiteral(";Kee;Das Fehler ist;Infoo"));
    // Asked before any event is processed: the list must be right as soon as the key press
    // returns, not only after the next paint.
    QCOMPARE(UnderlinedWords(m_spelling), QStringList());
    // The repaint that the key press asked for.
    QCoreApplication::processEvents();
    // The word is one letter longer now, so the range ends at 15.
    QCOMPARE(RedPixelsUnder(m_edit, 9, 15), 0);
}

void tst_PaneSpelling::typingAWrongWordUnderlinesIt()
{
    m_pane->SetText(QStringLiteral(";Kee;Das ist;Infoo"));
    QCoreApplication::processEvents();
    // Offset 12 is the semicolon after "ist", so the typing goes to the end of the text field. The
    // space lands on 12 and "Dtei" starts at 13.
    m_pane->SetSelStart(12);
    QTest::keyClicks(m_edit, QStringLiteral(" Dtei"));
    QCOMPARE(m_pane->Text(), QStringLiteral(";Kee;Das ist Dtei;Infoo"));
    QCOMPARE(Underlines(m_spelling), (QList<Underline>{{13, "Dtei"}}));
    QTRY_VERIFY(RedPixelsUnder(m_edit, 13, 17) > 5);
    // And in the keyword, nothing.
    m_pane->SetSelStart(4);
    QTest::keyClicks(m_edit, QStringLiteral("Dtei"));
    QCOMPARE(UnderlinedWords(m_spelling), QStringList{"Dtei"});
}

void tst_PaneSpelling::onlyVisibleParagraphsAreUnderlined()
{
    // Every line with a word of its own: what the checker saw shows in its cache.
    const auto wordOf = [](int i) {
        QString letters;
        for (int k = 0; k < 3; ++k, i /= 26)
            letters += QChar(u'a' + i % 26);
        return QStringLiteral("Fehlr") + letters;
    };
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral(";Kee;%1 Dtei;Infoo\r").arg(wordOf(i));
    m_pane->SetText(text);
    QCoreApplication::processEvents();
    const auto blocksOf = [this] {
        QList<int> blocks;
        for (const QTextCursor &word : m_spelling->UnderlinedWords())
            blocks.append(word.block().blockNumber());
        return blocks;
    };
    const int lineHeight = m_edit->fontMetrics().lineSpacing();
    // Two more than the whole lines that fit, for a line cut off at the top or the bottom.
    const int visibleLines = m_edit->viewport()->height() / lineHeight + 2;
    QList<int> blocks = blocksOf();
    QVERIFY(!blocks.isEmpty());
    QCOMPARE(blocks.first(), 0);
    QVERIFY2(blocks.last() < visibleLines, qPrintable(QString::number(blocks.last())));
    // Two wrong words a line and no line left out: if the last block is 15, blocks 0 to 15 must
    // give 32 words.
    QCOMPARE(blocks.size(), 2 * (blocks.last() + 1));
    // One word of its own for each visible line and the "Dtei" that they share. A checker that ran
    // through the whole document would hold about 3000.
    QVERIFY2(m_spelling->Checker().CachedWords() <= visibleLines + 1,
             qPrintable(QString::number(m_spelling->Checker().CachedWords())));

    m_edit->verticalScrollBar()->setValue(m_edit->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    blocks = blocksOf();
    QVERIFY(!blocks.isEmpty());
    // The text ends in a line break, so 3000 lines make 3001 blocks. The empty one is number 3000
    // and the last with words is 2999, which is the count less 2.
    QCOMPARE(blocks.last(), m_edit->document()->blockCount() - 2);   // the last line is empty
    QVERIFY2(blocks.first() > m_edit->document()->blockCount() - visibleLines - 2,
             qPrintable(QString::number(blocks.first())));
    // The words of the first screen may still be cached, so the limit is two screens of words and
    // the shared "Dtei".
    QVERIFY2(m_spelling->Checker().CachedWords() <= 2 * visibleLines + 1,
             qPrintable(QString::number(m_spelling->Checker().CachedWords())));
}

void tst_PaneSpelling::menuOnAMisspeltWord_data()
{
    QTest::addColumn<MenuFrom>("from");
    QTest::newRow("right click") << MenuFrom::Mouse;
    QTest::newRow("Menu key") << MenuFrom::MenuKey;
    QTest::newRow("Shift+F10") << MenuFrom::ShiftF10;
}

void tst_PaneSpelling::menuOnAMisspeltWord()
{
    QFETCH(MenuFrom, from);
    const QString text = QStringLiteral(";Kee;Das ist Fehlr;Infoo");
    m_pane->SetText(text);
    QCoreApplication::processEvents();
    // Two characters into the word, at offset 15, so that the position is clearly inside it and
    // not at its edge.
    const int at = int(text.indexOf(QStringLiteral("Fehlr"))) + 2;
    switch (from) {
    case MenuFrom::Mouse:
        RightClickAt(m_edit, at);
        // A right click does not move the caret.
        QCOMPARE(m_pane->SelStart(), 0);
        break;
    case MenuFrom::MenuKey: {
        m_pane->SetSelStart(at);
        // PointAt() answers in viewport coordinates, while the keyboard event goes to the edit and
        // needs the point in the edit's own.
        const QPoint inEdit = m_edit->viewport()->mapTo(m_edit, PointAt(m_edit, at));
        QContextMenuEvent event(QContextMenuEvent::Keyboard, inEdit, m_edit->mapToGlobal(inEdit));
        QApplication::sendEvent(m_edit, &event);
        break;
    }
    case MenuFrom::ShiftF10:
        m_pane->SetSelStart(at);
        m_edit->setFocus();
        QTest::keyClick(m_edit, Qt::Key_F10, Qt::ShiftModifier);
        break;
    }
    QMenu *menu = OpenMenu();
    QVERIFY(menu);

    const QStringList suggestions = HunspellSuggestions(m_folder.path(), QStringLiteral("Fehlr"));
    QVERIFY(suggestions.contains(QStringLiteral("Fehler")));
    std::unique_ptr<QMenu> standard(m_edit->createStandardContextMenu());
    // The spelling items come first, then a separator, then Qt's menu in full.
    const QStringList expected = suggestions + QStringList{"Ignore All", "---"} + ActionTexts(standard->actions());
    QCOMPARE(ActionTexts(menu->actions()), expected);
    QCOMPARE(m_pane->Text(), text);
}

void tst_PaneSpelling::menuOnARightWordIsQtsOwn()
{
    m_pane->SetText(QStringLiteral(";Fehlr;Das ist gut;Fehlr"));
    QCoreApplication::processEvents();
    std::unique_ptr<QMenu> standard(m_edit->createStandardContextMenu());
    // The keyword and the info both hold the misspelt "Fehlr", and still no suggestions may appear
    // there, as these fields are not checked.
    for (int at : {11, 3, 22}) {   // a right word, the keyword, the info
        QMenu *menu = RightClickAt(m_edit, at);
        QVERIFY(menu);
        QCOMPARE(ActionTexts(menu->actions()), ActionTexts(standard->actions()));
        menu->close();
        // The old menu must be gone before the next click, or RightClickAt() could return it
        // again.
        QCoreApplication::processEvents();
    }
}

void tst_PaneSpelling::suggestionReplacesTheWordInOneUndoStep()
{
    m_pane->SetText(QStringLiteral(";Kee;Das ist Fehlr;Infoo"));
    QCoreApplication::processEvents();
    // Typing before, so that the replacement has history to join.
    m_pane->SetSelStart(18);
    QTest::keyClicks(m_edit, QStringLiteral(" gut"));
    const QString typed = QStringLiteral(";Kee;Das ist Fehlr gut;Infoo");
    QCOMPARE(m_pane->Text(), typed);

    // Offset 15 is inside "Fehlr", which stands at 13 to 18.
    QMenu *menu = RightClickAt(m_edit, 15);
    QVERIFY(menu);
    const QString first = HunspellSuggestions(m_folder.path(), QStringLiteral("Fehlr")).value(0);
    QCOMPARE(menu->actions().value(0)->text(), first);
    menu->actions().value(0)->trigger();
    menu->close();
    QCOMPARE(m_pane->Text(), QString(typed).replace(QStringLiteral("Fehlr"), first));

    m_edit->setFocus();
    // One undo must take back the replacement and nothing else. Had it joined the typing before
    // it, " gut" would vanish too; had it been split into a removal and an insertion, the word
    // would be missing.
    QTest::keyClick(m_edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), typed);
    // The undone word is wrong again, so its underline has to return as well.
    QCOMPARE(UnderlinedWords(m_spelling), QStringList{"Fehlr"});
}

void tst_PaneSpelling::suggestionsInARowAreUndoneOneByOne()
{
    const QString text = QStringLiteral(";Kee;Fehlr ist Dtei;Infoo");
    m_pane->SetText(text);
    QCoreApplication::processEvents();
    // Offset 7 is inside "Fehlr", which starts at 5.
    QMenu *menu = RightClickAt(m_edit, 7);
    QVERIFY(menu);
    QVERIFY(Choose(menu, QStringLiteral("Fehler")));
    const QString once = QStringLiteral(";Kee;Fehler ist Dtei;Infoo");
    QCOMPARE(m_pane->Text(), once);
    // Looked up in the new text, because the first replacement made the line one character longer.
    menu = RightClickAt(m_edit, int(once.indexOf(QStringLiteral("Dtei"))) + 1);
    QVERIFY(menu);
    QVERIFY(Choose(menu, QStringLiteral("Datei")));
    QCOMPARE(m_pane->Text(), QStringLiteral(";Kee;Fehler ist Datei;Infoo"));

    // Two replacements without any typing in between must stay two undo steps; the later one is
    // undone first.
    m_edit->setFocus();
    QTest::keyClick(m_edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), once);
    QTest::keyClick(m_edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), text);
}

void tst_PaneSpelling::menuIsForTheWordUnderThePointer_data()
{
    QTest::addColumn<MenuFrom>("from");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<int>("into");      // characters into the word

    for (MenuFrom from : {MenuFrom::Mouse, MenuFrom::MenuKey}) {
        const char *how = from == MenuFrom::Mouse ? "right click" : "Menu key";
        QTest::addRow("%s, first word", how) << from << "Fehlr" << 0 << 2;
        QTest::addRow("%s, middle word", how) << from << "Dtei" << 0 << 1;
        // Five characters into "Datie" is the position behind its last letter. It still counts as
        // the word, as a caret that has just typed it stands there.
        QTest::addRow("%s, last word, at its end", how) << from << "Datie" << 0 << 5;
        // The occurrence counts from 0, so 1 is the second "Dtei", in the line of K2.
        QTest::addRow("%s, a word of the next line", how) << from << "Dtei" << 1 << 3;
    }
}

void tst_PaneSpelling::menuIsForTheWordUnderThePointer()
{
    QFETCH(MenuFrom, from);
    QFETCH(QString, word);
    QFETCH(int, occurrence);
    QFETCH(int, into);
    const QString text = QStringLiteral(";K1;Fehlr ist Dtei gut Datie;I\r;K2;Das Dtei;I");
    m_pane->SetText(text);
    QCoreApplication::processEvents();
    qsizetype start = -1;
    // Each round searches from one past the last hit. For the second "Dtei" the first round finds
    // 14, the next starts at 15 and finds 39.
    for (int i = 0; i <= occurrence; ++i)
        start = text.indexOf(word, start + 1);
    const int at = int(start) + into;
    QMenu *menu = nullptr;
    if (from == MenuFrom::Mouse) {
        // The caret stands in the keyword, where there is nothing to suggest, so the suggestions
        // can only come from the place of the click.
        m_pane->SetSelStart(1);   // the caret elsewhere
        menu = RightClickAt(m_edit, at);
    } else {
        m_pane->SetSelStart(at);
        const QPoint inEdit = m_edit->viewport()->mapTo(m_edit, PointAt(m_edit, at));
        QContextMenuEvent event(QContextMenuEvent::Keyboard, inEdit, m_edit->mapToGlobal(inEdit));
        QApplication::sendEvent(m_edit, &event);
        menu = OpenMenu();
    }
    QVERIFY(menu);
    const QStringList suggestions = HunspellSuggestions(m_folder.path(), word);
    QVERIFY(!suggestions.isEmpty());
    QCOMPARE(ActionTexts(menu->actions()).first(suggestions.size()), suggestions);
    menu->actions().value(0)->trigger();
    menu->close();
    // Only the chosen occurrence may change. The expected text is put together from what stands
    // before and after it, so a replacement of the other "Dtei" would show.
    QCOMPARE(m_pane->Text(), text.first(start) + suggestions.first() + text.sliced(start + word.size()));
}

void tst_PaneSpelling::menuHoldsSixSuggestionsAtMost()
{
    const QString text = QStringLiteral(";Kee;Das Datie;Infoo");
    m_pane->SetText(text);
    QCoreApplication::processEvents();
    const QStringList all = AllHunspellSuggestions(m_folder.path(), QStringLiteral("Datie"));
    // The limit can only be seen if Hunspell itself has more than six to offer. This fails with
    // the list in its message if the dictionary or Hunspell no longer gives that many.
    QVERIFY2(all.size() > 6, qPrintable(all.join(u',')));
    QMenu *menu = RightClickAt(m_edit, int(text.indexOf(QStringLiteral("Datie"))) + 2);
    QVERIFY(menu);
    // The seventh item must already be "Ignore All", and the six before it must be Hunspell's
    // first six in its own order.
    QCOMPARE(ActionTexts(menu->actions()).first(7), all.first(6) + QStringList{"Ignore All"});
}

void tst_PaneSpelling::suggestionKeepsTheAccelerator()
{
    const QString text = QStringLiteral(";Kee;Das Ö&fnen ist &Dtei;Infoo");
    m_pane->SetText(text);
    QCoreApplication::processEvents();
    const int ofnen = int(text.indexOf(QStringLiteral("Ö&fnen")));
    const int dtei = int(text.indexOf(QStringLiteral("&Dtei")));
    // The '&' belongs to the underlined word, both inside it and in front of it, so the offset of
    // the second word is that of its '&'.
    QCOMPARE(Underlines(m_spelling), (QList<Underline>{{ofnen, "Ö&fnen"}, {dtei, "&Dtei"}}));
    // The menu shows what goes in, its '&' doubled as a menu shows one.
    QMenu *menu = RightClickAt(m_edit, ofnen + 3);
    QVERIFY(menu);
    // The dictionary only has "öffnen": the suggestion takes over the capital and the '&' behind
    // the first letter. The menu needs "&&" to show one '&', while the text gets a single one, as
    // the next comparison shows.
    QVERIFY(Choose(menu, QStringLiteral("Ö&&ffnen")));
    const QString once = QStringLiteral(";Kee;Das Ö&ffnen ist &Dtei;Infoo");
    QCOMPARE(m_pane->Text(), once);
    menu = RightClickAt(m_edit, int(once.indexOf(QStringLiteral("&Dtei"))) + 2);
    QVERIFY(menu);
    QVERIFY(Choose(menu, QStringLiteral("&&Datei")));
    QCOMPARE(m_pane->Text(), QStringLiteral(";Kee;Das Ö&ffnen ist &Datei;Infoo"));
    // The corrected words still contain their '&' and are right nevertheless, so the check itself
    // must leave it out.
    QCOMPARE(Underlines(m_spelling), QList<Underline>());
}

void tst_PaneSpelling::wordsAreCheckedInTheirComposedForm()
{
    // As a paste or a round trip through a decomposing code page leaves them.
    const QString text = QStringLiteral(";Kee;Gro\u0308ße a\u0308ndern, Gro\u0308se;Infoo");
    m_pane->SetText(text);
    QCoreApplication::processEvents();
    const int wrong = int(text.lastIndexOf(QStringLiteral("Gro\u0308se")));
    // The offset and the text are the document's own, in decomposed form, although the check uses
    // the composed one.
    QCOMPARE(Underlines(m_spelling), (QList<Underline>{{wrong, "Gro\u0308se"}}));
    // Six characters, since the "ö" of this word takes two.
    QTRY_VERIFY(RedPixelsUnder(m_edit, wrong, wrong + 6) > 5);
    QMenu *menu = RightClickAt(m_edit, wrong + 1);
    QVERIFY(menu);
    // The suggestion comes in composed form, as the dictionary has it.
    QCOMPARE(menu->actions().value(0)->text(), QStringLiteral("Größe"));
}

void tst_PaneSpelling::waveTileIsWholeDevicePixels_data()
{
    QTest::addColumn<qreal>("descent");
    QTest::addColumn<qreal>("ratio");
    for (qreal descent : {3.0, 4.0, 6.0}) {
        for (qreal ratio : {1.25, 1.5, 1.75, 2.0})
            QTest::addRow("descent %g, ratio %g", descent, ratio) << descent << ratio;
    }
}

void tst_PaneSpelling::waveTileIsWholeDevicePixels()
{
    QFETCH(qreal, descent);
    QFETCH(qreal, ratio);
    // The tile of one image pixel a pixel is whole logical pixels; at any
    // other ratio the tile covers as much, rounded up to whole device pixels.
    const QPixmap plain = PaneSpelling::WaveTile(descent, 1);
    const QPixmap tile = PaneSpelling::WaveTile(descent, ratio);
    QCOMPARE(tile.devicePixelRatio(), ratio);
    // Rounded up and never down, so that no part of the wave is lost: a plain width of 6 at a
    // ratio of 1.25 is 7.5 and makes 8 device pixels.
    QCOMPARE(tile.width(), int(std::ceil(plain.width() * ratio)));
    QCOMPARE(tile.height(), int(std::ceil(plain.height() * ratio)));
    // Still a wave: ink in more than one row.
    const QImage image = tile.toImage().convertToFormat(QImage::Format_ARGB32);
    int inkedRows = 0;
    for (int y = 0; y < image.height(); ++y) {
        int ink = 0;
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y)) > 128;
        inkedRows += ink > 0;
    }
    // The wave grows with the density: at a ratio of 1.5 at least three rows must have ink, at 2
    // at least four.
    QVERIFY2(inkedRows >= 2 * ratio, qPrintable(QString::number(inkedRows)));
}

void tst_PaneSpelling::waveUnderAWordIsTheWholeTile()
{
    // At any density (see the --scale runs) the wave under a word shows every
    // inked row of its tile, pixel for pixel: nothing cut, nothing smeared.
    const QString text = QStringLiteral(";Kee;Das ist Fehlr gut;Infoo");
    m_pane->SetText(text);
    const int start = int(text.indexOf(QStringLiteral("Fehlr")));
    QTRY_VERIFY(RedPixelsUnder(m_edit, start, start + 5) > 5);
    const QImage image = m_edit->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = image.devicePixelRatio();
    // Makes sure that --scale has taken effect. Without this a run at 1.25 could pass while
    // drawing at 1.
    QCOMPARE(ratio, g_scale);
    // The height of the tile follows from the descent of the line. The text is short enough to
    // stay on the first line of its paragraph.
    const QTextLine line = m_edit->document()->findBlock(start).layout()->lineAt(0);
    const QImage tile = PaneSpelling::WaveTile(line.descent(), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(tile.devicePixelRatio(), ratio);

    // Rows inked as red as the test sees it on white: alpha over 60.
    QList<int> tileRows;
    for (int y = 0; y < tile.height(); ++y) {
        int ink = 0;
        for (int x = 0; x < tile.width(); ++x)
            ink += qAlpha(tile.pixel(x, y)) > 60;
        tileRows.append(ink);
    }
    // Empty rows at the top and bottom are dropped on both sides. The comparison then needs no
    // knowledge of where in the line the tile is drawn.
    while (!tileRows.isEmpty() && tileRows.first() == 0)
        tileRows.removeFirst();
    while (!tileRows.isEmpty() && tileRows.last() == 0)
        tileRows.removeLast();

    QTextCursor cursor(m_edit->document());
    cursor.setPosition(start);
    const QRect from = m_edit->cursorRect(cursor);
    cursor.setPosition(start + 5);
    const QRect to = m_edit->cursorRect(cursor);
    // Whole tiles only: the columns of the first ones under the word.
    const int left = int(std::ceil(from.left() * ratio));
    const int columns = std::min(tile.width(), int(to.left() * ratio) - left);
    // With too few columns the highest or lowest part of the wave might not be in the sample, and
    // a row would seem to be missing.
    QVERIFY(columns > tile.width() / 2);
    QList<int> paneRows;
    // Reaches six logical pixels below the caret's rectangle, so that the end of the search does
    // not cut off rows of the wave itself.
    for (int y = int(from.top() * ratio); y < int((from.bottom() + 6) * ratio) && y < image.height(); ++y) {
        int ink = 0;
        for (int x = left; x < left + columns; ++x) {
            const QColor c = image.pixelColor(x, y);
            ink += c.red() - c.green() > 60 && c.red() - c.blue() > 60;
        }
        paneRows.append(ink);
    }
    while (!paneRows.isEmpty() && paneRows.first() == 0)
        paneRows.removeFirst();
    while (!paneRows.isEmpty() && paneRows.last() == 0)
        paneRows.removeLast();
    // A row cut off by the line below makes the pane's count smaller, a tile smeared by scaling
    // makes it larger.
    QCOMPARE(paneRows.size(), tileRows.size());
}

void tst_PaneSpelling::untranslatedLinesAreLeftAlone()
{
    // The window takes the place of the bare pane here, so m_pane, m_edit and m_spelling must not
    // be used in the rest of this test.
    m_host.reset();
    // The test's own folder stands in for the installed dictionaries, so the result does not
    // depend on the machine.
    AidedWindow aided(true, {.dictionaries = m_folder.path()});
    frmLanguage &window = aided.window;
    Assists *assists = aided.assists;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaneSpelling *spelling = assists->Spelling();
    QVERIFY(spelling);
    QPlainTextEdit *destination = window.rtbD->Widget();
    // As after a fill: every Destination line still the Source's.
    const QString text = QStringLiteral(";K1;Fehlr Dtei;I\r;K2;Das ist gut;I\r;K3;Dtei;I");
    window.rtbS->SetText(text);
    window.rtbD->SetText(text);
    QCoreApplication::processEvents();
    QCOMPARE(Underlines(spelling), QList<Underline>());
    QCOMPARE(RedPixelsUnder(destination, 4, 14), 0);

    // Changed, the line is the translator's: checked.
    window.rtbD->SetSelStart(14);
    destination->setFocus();
    QTest::keyClicks(destination, QStringLiteral(" gut"));
    // Only the first line has changed. "Dtei" in the line of K3 is still the same as in the Source
    // and stays without an underline.
    QCOMPARE(Underlines(spelling), (QList<Underline>{{4, "Fehlr"}, {10, "Dtei"}}));
    QTRY_VERIFY(RedPixelsUnder(destination, 4, 9) > 5);

    // The Source changed to the same text: untranslated again, and repainted.
    window.rtbS->SetSelStart(14);
    window.rtbS->Widget()->setFocus();
    // All but the last letter: the two lines still differ after " gu", and the "t" that follows
    // makes them equal.
    QTest::keyClicks(window.rtbS->Widget(), QStringLiteral(" gu"));
    // Clears the paint events still waiting, so the counter sees only those that the last key
    // causes.
    QCoreApplication::processEvents();
    PaintCounter paints(destination->viewport());
    QTest::keyClick(window.rtbS->Widget(), Qt::Key_T);
    QCOMPARE(window.rtbS->Text(), window.rtbD->Text());
    // The key went to the Source, so the Destination's own text has not changed. The spelling has
    // to ask for this repaint, or the old wave would stay on the screen.
    QTRY_VERIFY(paints.paints > 0);
    QCOMPARE(Underlines(spelling), QList<Underline>());
    QCOMPARE(RedPixelsUnder(destination, 4, 9), 0);
}

void tst_PaneSpelling::ignoreAllTakesTheUnderlineOffEveryOccurrence()
{
    m_pane->SetText(QStringLiteral(";K1;Fehlr ist Dtei;I\r;K2;Das Fehlr;I\r;K3;Fehlr, Fehlr!;I"));
    QCoreApplication::processEvents();
    QCOMPARE(UnderlinedWords(m_spelling), (QStringList{"Fehlr", "Dtei", "Fehlr", "Fehlr", "Fehlr"}));
    // Offset 6 is inside the first "Fehlr", which starts at 4.
    QMenu *menu = RightClickAt(m_edit, 6);
    QVERIFY(menu);
    const QList<QAction *> actions = menu->actions();
    const auto ignore = std::find_if(actions.begin(), actions.end(),
                                     [](QAction *a) { return a->text() == QStringLiteral("Ignore All"); });
    QVERIFY(ignore != actions.end());
    (*ignore)->trigger();
    menu->close();
    // All four occurrences lose their underline from one click, in other lines and next to
    // punctuation too, while "Dtei" keeps its own.
    QCOMPARE(UnderlinedWords(m_spelling), QStringList{"Dtei"});
    // Also where it is typed again.
    QTest::keyClick(m_edit, Qt::Key_End, Qt::ControlModifier);
    // The '\r' types a line break, so the word stands in the text field of a new line.
    QTest::keyClicks(m_edit, QStringLiteral("\r;K4;Fehlr"));
    QCOMPARE(UnderlinedWords(m_spelling), QStringList{"Dtei"});
    // Proves that the typing arrived; without it the list would be unchanged for the wrong reason.
    QVERIFY(m_edit->document()->toPlainText().endsWith(QStringLiteral("Fehlr")));
}

void tst_PaneSpelling::noDictionaryNoSpelling_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    QTest::newRow("C.UTF-8") << "C.UTF-8";
    QTest::newRow("POSIX") << "POSIX";
    // A proper language this time, but the folder only has the files for de_DE.
    QTest::newRow("no dictionary of the language") << "fr_FR.UTF-8";
}

void tst_PaneSpelling::noDictionaryNoSpelling()
{
    QFETCH(QString, locale);
    const QByteArray saved = qgetenv("LC_ALL");
    // Set just before the call, as ForLocale() is to choose by the locale of the environment.
    qputenv("LC_ALL", locale.toUtf8());
    QWidget host;
    auto *session = new TranslationSession(new PaneBox(QStringLiteral("rtbS"), &host),
                                           new PaneBox(QStringLiteral("rtbD"), &host), &host);
    const QPlainTextEdit *edit = session->Box(Side::Destination)->Widget();
    QVERIFY(!PaneSpelling::ForLocale(*session, Side::Destination, m_folder.path()));
    // Null as a result is not enough: no spelling object may have been left on the pane either.
    QVERIFY(!edit->findChild<PaneSpelling *>());
    // Back to the German locale that main() sets. The same call on the same pane must then
    // succeed, which shows that the locale made the difference above and not the folder.
    qputenv("LC_ALL", saved);
    // The locale's own dictionary is there.
    QVERIFY(PaneSpelling::ForLocale(*session, Side::Destination, m_folder.path()));
}

void tst_PaneSpelling::windowChecksTheDestinationOnly()
{
    // This test uses the installed German dictionary, since the words typed below go beyond the
    // small one of the other tests. Without it the test is skipped and does not fail.
    if (!QFile::exists(QStringLiteral("/usr/share/hunspell/de_DE.dic")))
        QSKIP("hunspell-de-de is not installed (bash scripts/setup --test)");
    m_host.reset();
    AidedWindow aided;
    frmLanguage &window = aided.window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString text = QStringLiteral(";Menü.Datei;Größe ändern, Übersetzng öffnen;Infoo Übersetzng");
    // A Source line in other words: the Destination's is translated.
    window.rtbS->SetText(QStringLiteral(";Menü.Datei;Change the size, open the translaton;Info"));
    window.rtbD->Widget()->setFocus();
    // Typed and not set, so the spelling has to keep up with each key, umlauts included.
    Type(window.rtbD->Widget(), text);
    QCOMPARE(window.rtbD->Text(), text);
    auto *spelling = window.rtbD->Widget()->findChild<PaneSpelling *>();
    QVERIFY(spelling);
    // "Übersetzng" starts at offset 26 and ends at 36. The same word in the info gets no
    // underline.
    QCOMPARE(Underlines(spelling), (QList<Underline>{{26, "Übersetzng"}}));
    QTRY_VERIFY(RedPixelsUnder(window.rtbD->Widget(), 26, 36) > 5);
    QVERIFY(!window.rtbS->Widget()->findChild<PaneSpelling *>());
    // "translaton" in the Source is wrong in any dictionary, but that pane has no spelling.
    QCOMPARE(RedPixelsUnder(window.rtbS->Widget(), 0, int(window.rtbS->Text().size())), 0);

    // Under C the window checks nothing.
    AidedWindow underC(true, {.locale = "C.UTF-8", .shown = false});
    frmLanguage &plain = underC.window;
    QVERIFY(!plain.rtbD->Widget()->findChild<PaneSpelling *>());
}

int main(int argc, char **argv)
{
    // German, whatever the machine or CTest says; the code page stays windows-1252.
    qputenv("LC_ALL", "de_DE.UTF-8");
    // --scale R: the panes at QT_SCALE_FACTOR=R; one image pixel a pixel without.
    QStringList rest;
    QByteArray scale;
    for (int i = 0; i < argc; ++i) {
        // The option and its value are taken out, because QTest would not know them. A "--scale"
        // at the very end has no value and goes on to QTest like the other arguments.
        if (QByteArray(argv[i]) == "--scale" && i + 1 < argc)
            scale = argv[++i];
        else
            rest.append(QString::fromLocal8Bit(argv[i]));
    }
    if (scale.isEmpty()) {
        // Removes a factor inherited from the environment, as g_scale stays 1 and
        // waveUnderAWordIsTheWholeTile() compares the two.
        qunsetenv("QT_SCALE_FACTOR");
    } else {
        qputenv("QT_SCALE_FACTOR", scale);
        g_scale = scale.toDouble();
        // Keeps a factor such as 1.25 as it is; other policies may round it to a whole number.
        // Like the factor itself, it must be set before the QApplication is made.
        qputenv("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough");
    }
    QApplication app(argc, argv);
    tst_PaneSpelling test;
    // The list still begins with the program's name, which qExec() expects as the first argument.
    return QTest::qExec(&test, rest);
}

#include "tst_panespelling.moc"
