// The Destination's in-step commands in the real window with its aids: what
// each does to the text and the caret, that one Ctrl+Z takes it back, how the
// menu names them, and that the statuses follow.

#include "analysis/analysis.h"
#include "analysis/statuses.h"
#include "assist/assists.h"
#include "assist/findwindow.h"
#include "assist/instepcommands.h"
#include "assist/panemenu.h"
#include "assist/panespelling.h"
#include "assist/suggestions.h"
#include "tests/support/aided_window.h"
#include "tests/support/fake_dictionary.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/paneedit.h"
#include "window/translationsession.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace {

// Lines written with '\n' between them, as the panes take them.
QString Panes(QString text)
{
    // The parameter is a copy, so it is changed in place and returned. One character replaces one,
    // which keeps the length: an offset counted in a '\n' literal is the same position in the
    // pane.
    return text.replace(u'\n', u'\r');
}

// Turns pane text back, so that it can be compared with literals written with '\n'. Offsets stay
// the same here too.
QString Written(QString text)
{
    return text.replace(u'\r', u'\n');
}

// The real window built from two '\n' texts, with short ways to the parts the tests look at. The
// accessors read from the window at the time of the call, so a test sees the state after its last
// command.
struct Window : AidedWindow {
    Window(const QString &source, const QString &destination)
        : AidedWindow(true, {.source = Panes(source), .destination = Panes(destination)})
    {
    }
    // The bare edit widget, for key events, the undo stack and block positions; the pane box
    // around it gives text and caret.
    QPlainTextEdit *Edit() const { return window.rtbD->Widget(); }
    QString Destination() const { return Written(window.rtbD->Text()); }
    InStepCommands &Commands() const { return *assists->InStep(); }
    const TranslationStatuses &Statuses() const { return window.Session()->Statuses(); }
    qsizetype Count(Side side, TranslationStatus status) const { return Statuses().Count(side, status); }
    // Lines count from 0. The line has to exist, because an invalid block reports position 0 and
    // the caret would silently go to the start.
    void CaretToLine(int line) const
    {
        window.rtbD->SetSelStart(Edit()->document()->findBlockByNumber(line).position());
    }
    // Ctrl+Z in the Destination, as a user takes a command back.
    void Undo() const
    {
        // The focus may be in a menu or another window after a command, so it is put back before
        // the key is sent.
        Edit()->setFocus();
        QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    }
};

// The statuses of both panes as computed anew from their texts.
std::vector<TranslationStatus> FreshStatuses(const Window &w, Side side)
{
    // The order of the two texts matters: the callback below picks one by int(side). toRawText()
    // puts U+2029 between blocks, which is why the splitting and the recomputing use
    // ParagraphSeparator and not '\r'.
    const QString texts[] = {w.window.rtbS->Widget()->document()->toRawText(), w.Edit()->document()->toRawText()};
    TranslationStatuses fresh([&texts](Side side, qsizetype line) {
        return texts[int(side)].split(QChar::ParagraphSeparator).at(line);
    });
    // The same checks as the window's, or the two results could differ for that reason alone and
    // not because an edit was followed wrongly.
    fresh.SetChecks(w.Statuses().Checks());
    fresh.Recompute(texts[0], texts[1], QChar::ParagraphSeparator);
    return fresh.Statuses(side);
}

// A failing QCOMPARE here leaves this helper, not the test that called it: the test is marked as
// failed but runs on to its next step.
void VerifyStatusesFollow(const Window &w)
{
    QCOMPARE(w.Statuses().Statuses(Side::Source), FreshStatuses(w, Side::Source));
    QCOMPARE(w.Statuses().Statuses(Side::Destination), FreshStatuses(w, Side::Destination));
}

// The in-step section of the Destination's menu opened at `position`: each
// item's text, "(off)" after a disabled one; Qt's items and other sections left out.
struct Section {
    // Owns the menu and through it the actions, so a Section has to be kept as long as one of its
    // actions is looked at or triggered.
    std::unique_ptr<QMenu> menu;
    // Borrowed from the menu. The entry at an index belongs to the text at the same index below.
    QList<QAction *> actions;
    QStringList texts;
};

// Builds the menu without showing it and picks the commands by their wording, as the menu does not
// mark its sections in another way here. `position` is a document position, and the line it falls
// in decides what Copy and Use refer to.
Section SectionAt(const Window &w, int position)
{
    Section section;
    section.menu.reset(w.assists->Menu(Side::Destination)->Build(position, QPoint(1, 1)));
    for (QAction *action : section.menu->actions()) {
        if (action->isSeparator())
            continue;
        // The raw text, with '&' before the mnemonic letter and "&&" for a literal one; the
        // expected texts are written the same way.
        const QString text = action->text();
        // The earlier Source's items are a section of their own.
        if ((text.contains(u"Source") && !text.contains(u"earlier Source")) || text.startsWith(u"Use “")) {
            // Both lists grow together, which keeps their indexes in step.
            section.actions << action;
            section.texts << text + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
        }
    }
    return section;
}

// Takes the first action whose text begins with `start`, mnemonic included: "Re&move" matches,
// "Remove" would not. Null when there is none, which callers have to check or rule out before they
// trigger it.
QAction *ActionOf(const Section &section, QStringView start)
{
    for (QAction *action : section.actions) {
        if (action->text().startsWith(start))
            return action;
    }
    return nullptr;
}

// The commands' rules read straight off their description, line by line, over
// lines split by AnalyzeLine; for texts without placeholders.
QString KeywordOf(const QString &line)
{
    // The reference functions below take an empty result as a line without a keyword and pass over
    // it.
    return AnalyzeLine(line, 0).keyword;
}

// The first line of each keyword.
class FirstLines
{
public:
    // Maps a keyword to the first of its lines in a text. Lines without a keyword share the entry
    // of the empty string, so users of the map test for an empty keyword first.
    explicit FirstLines(const QStringList &lines)
    {
        // Walking backwards lets an earlier line overwrite a later one. With the keywords A, B, A
        // the entry for A is first 2 and then 0, which is the one that stays.
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            m_first[KeywordOf(lines[i])] = i;
    }
    // -1 for a keyword the text does not have. ReferenceAdd relies on that value, as it also means
    // "no anchor yet" there.
    qsizetype operator()(const QString &keyword) const { return m_first.value(keyword, -1); }

private:
    QHash<QString, qsizetype> m_first;
};

// No line at all and one empty line both count as no text; two empty lines do hold text, since the
// joined string is then a single '\r'.
bool HoldsText(const QStringList &lines)
{
    return !lines.join(u'\r').isEmpty();
}

// Works out where the missing lines go by collecting them in slots between the Destination's lines
// and then interleaving the two. The expected texts of the long pairs come from here, so it has to
// stay independent of the command it checks.
QStringList ReferenceAdd(const QStringList &source, const QStringList &destination)
{
    // An empty Destination stays empty: nothing is missing from a translation that has not been
    // begun.
    if (!HoldsText(destination))
        return destination;
    const FirstLines inSource(source);
    const FirstLines inDestination(destination);
    // Slot 0 is for lines that go before the whole text and slot i + 1 for those after line i,
    // hence one slot more than there are lines.
    QList<QStringList> after(destination.size() + 1);
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QString keyword = KeywordOf(source[i]);
        // Passes over lines without a keyword, later lines of a repeated keyword and keywords the
        // Destination already has.
        if (keyword.isEmpty() || inSource(keyword) != i || inDestination(keyword) >= 0)
            continue;
        qsizetype anchor = -1;
        for (qsizetype j = i - 1; j >= 0 && anchor < 0; --j) {
            if (!KeywordOf(source[j]).isEmpty())
                anchor = inDestination(KeywordOf(source[j]));
        }
        // Without an anchor this is slot 0. Lines that share an anchor are appended in Source
        // order, so a run of missing lines keeps its order.
        after[anchor + 1] << source[i];
    }
    // Slot 0 comes first, then each Destination line followed by its own slot.
    QStringList result = after[0];
    for (qsizetype i = 0; i < destination.size(); ++i)
        result << destination[i] << after[i + 1];
    return result;
}

// Leaves out the first line of each keyword the Source lacks and keeps the rest in order.
QStringList ReferenceRemove(const QStringList &source, const QStringList &destination)
{
    const FirstLines inSource(source);
    const FirstLines inDestination(destination);
    QStringList result;
    for (qsizetype i = 0; i < destination.size(); ++i) {
        const QString keyword = KeywordOf(destination[i]);
        // A repeat of an unknown keyword stays, because it is not the first line of that keyword:
        // U1, A, U1 becomes A, U1. With an empty Source no line counts as unknown, or the whole
        // translation would go.
        const bool unknown = HoldsText(source) && !keyword.isEmpty() && inDestination(keyword) == i
                             && inSource(keyword) < 0;
        if (!unknown)
            result << destination[i];
    }
    return result;
}

// Two passes: the first collects the translations in use for each Source text, the second fills
// the lines whose Source text has just one.
QStringList ReferenceFill(const QStringList &source, const QStringList &destination)
{
    // With either side empty there is nothing to compare, and the Destination comes back as it
    // was.
    if (!HoldsText(source) || !HoldsText(destination))
        return destination;
    const FirstLines inSource(source);
    const FirstLines inDestination(destination);
    // The Source text of each first Destination line of a keyword the Source has.
    const auto sourceText = [&](qsizetype i) -> std::optional<QString> {
        // Repeated lines, lines without a keyword and keywords the Source lacks give no value and
        // so take no part, neither as a model nor as a line to fill.
        const QString keyword = KeywordOf(destination[i]);
        if (keyword.isEmpty() || inDestination(keyword) != i || inSource(keyword) < 0)
            return std::nullopt;
        return AnalyzeLine(source[inSource(keyword)], 0).text;
    };
    // May be called only where sourceText(i) has a value, since it dereferences it; both loops
    // below test that first.
    const auto untranslated = [&](qsizetype i) {
        const QString own = AnalyzeLine(destination[i], 0).text;
        // An empty Source text leaves nothing to translate, so such a line is not untranslated
        // even when its own text is empty too.
        return !sourceText(i)->isEmpty() && (own.isEmpty() || own == *sourceText(i));
    };
    // The distinct translations by Source text. Being a set, it counts two lines that agree as one
    // translation.
    QHash<QString, QSet<QString>> translations;
    // Has to run to its end before a line is filled, as a later line may bring in a second
    // translation and make the choice ambiguous.
    for (qsizetype i = 0; i < destination.size(); ++i) {
        if (sourceText(i) && !untranslated(i))
            translations[*sourceText(i)].insert(AnalyzeLine(destination[i], 0).text);
    }
    QStringList result = destination;
    for (qsizetype i = 0; i < destination.size(); ++i) {
        // Exactly one translation is needed. If "Close" is translated as both "Zu" and
        // "Schließen", its set has two entries and an untranslated line for it is left alone; with
        // none there is nothing to take.
        if (!sourceText(i) || !untranslated(i) || translations.value(*sourceText(i)).size() != 1)
            continue;
        // Fields are prefix, keyword, text and what follows. Joining them again keeps the prefix
        // and the info as they were.
        QStringList fields = destination[i].split(u';');
        // A line that ends at its keyword has no text field yet: "y;C" splits into two, gets a
        // third and becomes "y;C;Öffnen".
        if (fields.size() == 2)
            fields << QString();
        fields[2] = *translations.value(*sourceText(i)).begin();
        result[i] = fields.join(u';');
    }
    return result;
}

// A Source of `count` lines of many lengths, with repeated keywords and texts,
// and an old translation of it: lines left out, unknown lines, empty and
// untranslated texts, texts that differ for the same Source text.
std::pair<QStringList, QStringList> RandomPair(quint32 seed, int count)
{
    // The seed fixes the whole sequence, so a row that fails gives the same pair when it is run
    // again.
    QRandomGenerator random(seed);
    // "Open" is listed twice and so drawn twice as often, and the empty entry gives Source lines
    // without a text.
    const QStringList texts = {"Open", "Save", "Close the file", "Open", "", "Quit now", "Print all pages"};
    const auto pick = [&random](const QStringList &from) { return from.at(random.bounded(int(from.size()))); };
    QStringList source;
    QStringList destination;
    for (int i = 0; i < count; ++i) {
        // Of 40 values, 0 gives an empty line, 1 a line without a keyword, 2 a line that ends at
        // its keyword, and the other 37 full lines.
        const int kind = random.bounded(40);
        // Fewer numbers than lines, so some are drawn more than once: 300 lines draw from 270
        // keywords.
        const QString keyword = QString("K%1").arg(random.bounded(count * 9 / 10));
        const QString info = QString(random.bounded(60), u'i');
        // About a third of the texts get a tail of up to 89 letters, which varies the line lengths
        // and makes some texts unique.
        const QString text = pick(texts) + (random.bounded(3) == 0 ? QString(random.bounded(90), u't') : QString());
        QString line = kind == 0 ? QString() : kind == 1 ? QStringLiteral("a comment")
                                    : kind == 2          ? ";" + keyword
                                                         : "p;" + keyword + ";" + text + ";" + info;
        source << line;
        // Decides what the old translation makes of the line: 0 leaves it out, so its keyword can
        // be missing; 1 puts an unknown line before it; 2 and 3 leave it untranslated.
        const int fate = random.bounded(10);
        if (fate == 0)
            continue;
        if (fate == 1)
            destination << QString("q;U%1;gone;%2").arg(i).arg(info);
        // Now and then a second translation of the same Source text.
        const QString translation = fate == 2                   ? QString()
                                    : fate == 3                 ? text
                                    : random.bounded(30) == 0 ? "[" + text + "]"
                                                                : "<" + text + ">";
        // The three special kinds have no text to translate and are copied unchanged.
        destination << (kind < 3 ? line : "p;" + keyword + ";" + translation + ";" + info);
    }
    return {source, destination};
}

// Null when no popup is open and also when the open one is not a menu, because the cast fails
// then.
QMenu *OpenMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// The handler that was in place before, set in initTestCase(). It is at file scope because a
// message handler is a plain function and cannot carry state of its own.
QtMessageHandler g_qtHandler = nullptr;

// The offscreen platform warns at each popup that it cannot grab for it.
void QuietAboutPopups(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Just warnings with this beginning are dropped; everything else goes on to the earlier
    // handler, so real warnings still show up in the test's output.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support ")))
        return;
    g_qtHandler(type, context, message);
}

} // namespace

// Tests of the commands by key, by menu and by direct call. QtTest pairs a slot with the one of
// the same name ending in _data and runs it once per row. The tests build a window of their own,
// so no text or undo step passes from one to the next; they share the dictionary folder and the
// message handler. Most compare the text, the caret and the statuses after the command, then undo
// it and compare again.
class tst_InStepCommands : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test.
    void initTestCase();
    // QtTest calls this after each test and each data row.
    // commandsComeFromEveryWayOfOpeningTheMenu() also calls it itself, to close one menu before it
    // opens the next.
    void cleanup();
    void ctrlBCopiesTheSourceText_data();
    void ctrlBCopiesTheSourceText();
    void ctrlBIsOneUndoStepAfterTyping();
    void ctrlBHeldDownCopiesOnce();
    void ctrlBOnALineThatReadsSoRecordsNoStep();
    void commandThenTypingIsTwoUndoSteps_data();
    void commandThenTypingIsTwoUndoSteps();
    void aReplacedLineSeparatorBreaksTheLine();
    void addInsertsTheMissingLines_data();
    void addInsertsTheMissingLines();
    void removeDropsTheUnknownLines_data();
    void removeDropsTheUnknownLines();
    void fillTakesTheTranslationOfIdenticalTexts();
    void useOffersTheOtherKeywordsTranslations();
    void menuCountsOrDisables_data();
    void menuCountsOrDisables();
    void menuNamesTheLineItOpensAt();
    void menuShowsATranslationAsItIs();
    void commandsComeFromEveryWayOfOpeningTheMenu();
    void commandsFollowTheSpellingSuggestions();
    void theSourcePaneHasNoCommands();
    void commandsGoWithTheAids();
    void commandsOnLongPairsFollowTheirRules_data();
    void commandsOnLongPairsFollowTheirRules();

private:
    // Where the tests with a spelling dictionary write it. The folder is deleted together with
    // this object.
    QTemporaryDir m_folder;
};

void tst_InStepCommands::initTestCase()
{
    g_qtHandler = qInstallMessageHandler(QuietAboutPopups);
    // A failure here keeps QtTest from running the tests at all, which is better than odd spelling
    // failures later.
    QVERIFY(m_folder.isValid());
}

void tst_InStepCommands::cleanup()
{
    // A test that failed halfway may leave its menu open, and an open popup would take the input
    // meant for the next window.
    if (QMenu *menu = OpenMenu())
        menu->close();
    // Lets the events that closing brought about be handled before the next step starts.
    QCoreApplication::processEvents();
}

// The rows share the Source set up in the test and differ in the Destination and the line the
// caret is on. Caret values are written as the start of the line plus the offset in it.
void tst_InStepCommands::ctrlBCopiesTheSourceText_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");
    // Where the caret ends, in the expected text; -1: where it was.
    QTest::addColumn<int>("caret");

    // The Source for every row.
    const QString d = "p;A;Auf;info\nq;B\n;C;\nr;D;Zu\n;;\n";
    // The caret ends behind the copied text and before the info: "p;A;" is 4 characters and "Open"
    // another 4, which makes 8.
    QTest::newRow("text replaced, prefix and info kept")
        << d << 0 << "p;A;Open;info\nq;B\n;C;\nr;D;Zu\n;;\n" << 8;
    QTest::newRow("a keyword only: ';' and the text")
        << d << 1 << "p;A;Auf;info\nq;B;Close door\n;C;\nr;D;Zu\n;;\n" << 13 + 14;
    QTest::newRow("an empty text field")
        << d << 2 << "p;A;Auf;info\nq;B\n;C;first C\nr;D;Zu\n;;\n" << 17 + 10;
    QTest::newRow("a keyword the Source lacks") << d << 3 << d << -1;
    // The Source does have a line with an empty keyword, ";;nothing", but empty keywords are not
    // matched with each other.
    QTest::newRow("an empty keyword") << d << 4 << d << -1;
    // The text goes to the very end of the document, and no line end may be added behind it.
    QTest::newRow("the last line, without a line end")
        << "p;A;Auf\nq;B" << 1 << "p;A;Auf\nq;B;Close door" << 8 + 14;
}

void tst_InStepCommands::ctrlBCopiesTheSourceText()
{
    QFETCH(QString, destination);
    QFETCH(int, line);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    Window w("x;A;Open;s\nx;B;Close door\n;C;first C\n;C;second C\n;;nothing\n", destination);
    QVERIFY(w.Ready());
    w.CaretToLine(line);
    // Kept for the rows in which nothing is copied and the caret has to stay where it was.
    const int before = int(w.window.rtbD->SelStart());
    w.Edit()->setFocus();
    QTest::keyClick(w.Edit(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(w.Destination(), expected);
    QCOMPARE(int(w.window.rtbD->SelStart()), caret < 0 ? before : caret);
    VerifyStatusesFollow(w);
    // Where the command changes nothing it leaves nothing to take back, so Ctrl+Z is tried just in
    // the other rows.
    if (expected != destination) {
        w.Undo();
        QCOMPARE(w.Destination(), destination);
        VerifyStatusesFollow(w);
    }
}

// The typed character and the command have to be separate undo steps, though they touch the same
// line directly after one another.
void tst_InStepCommands::ctrlBIsOneUndoStepAfterTyping()
{
    Window w("x;A;Open\nx;B;Close", "x;A;\nx;B;");
    QVERIFY(w.Ready());
    w.Edit()->setFocus();
    w.CaretToLine(0);
    QTest::keyClicks(w.Edit(), "y");
    QTest::keyClick(w.Edit(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(w.Destination(), QStringLiteral("yx;A;Open\nx;B;"));
    // Both lines count: the first now reads exactly like its Source text, and the second is still
    // empty.
    QCOMPARE(w.Count(Side::Destination, TranslationStatus::Untranslated), 2);
    // The first Ctrl+Z takes back the copied text and leaves the "y"; the second takes back the
    // "y".
    w.Undo();
    QCOMPARE(w.Destination(), QStringLiteral("yx;A;\nx;B;"));
    w.Undo();
    QCOMPARE(w.Destination(), QStringLiteral("x;A;\nx;B;"));
}

void tst_InStepCommands::ctrlBHeldDownCopiesOnce()
{
    Window w("x;A;Open", "x;A;Auf");
    QVERIFY(w.Ready());
    w.Edit()->setFocus();
    // The last argument marks the event as an auto-repeat. Repeats come first, so that the
    // unchanged text shows they do nothing by themselves; the plain press further down then
    // copies.
    QTest::simulateEvent(w.Edit(), true, Qt::Key_B, Qt::ControlModifier, QString(), true);
    QTest::simulateEvent(w.Edit(), false, Qt::Key_B, Qt::ControlModifier, QString(), true);
    QCOMPARE(w.Destination(), QStringLiteral("x;A;Auf"));
    QTest::simulateEvent(w.Edit(), true, Qt::Key_B, Qt::ControlModifier, QString(), false);
    QCOMPARE(w.Destination(), QStringLiteral("x;A;Open"));
}

// When the text already equals the Source's, the command still moves the caret behind it, here to
// 8, but leaves the document alone. An empty edit would put a step on the undo stack that takes
// nothing back, and would mark the text as modified.
void tst_InStepCommands::ctrlBOnALineThatReadsSoRecordsNoStep()
{
    Window w("x;A;Open;s\nx;B;Close", "x;A;Open;d\nx;B;");
    QVERIFY(w.Ready());
    w.Edit()->setFocus();
    w.CaretToLine(0);
    QTest::keyClick(w.Edit(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(w.Destination(), QStringLiteral("x;A;Open;d\nx;B;"));
    QCOMPARE(int(w.window.rtbD->SelStart()), 8);
    QVERIFY(!w.Edit()->document()->isUndoAvailable());
    QVERIFY(!w.Edit()->document()->isModified());
}

// One row for each command that changes the Destination. `command` is the name the test branches
// on, so a new row needs a branch there as well.
void tst_InStepCommands::commandThenTypingIsTwoUndoSteps_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("commanded");
    // Where "z" is typed in the commanded text: right after what the command
    // put in, where Qt would join typing to an insertion.
    QTest::addColumn<int>("typedAt");

    // 8 is the end of "x;A;Open".
    QTest::newRow("Ctrl+B") << "Ctrl+B" << "x;A;Open" << "x;A;" << "x;A;Open" << 8;
    QTest::newRow("Replace") << "Replace" << "x;A;Open\nx;B;Close" << "x;A;Auf\nx;B;Zu" << "x;A;Offen\nx;B;Zu" << 9;
    QTest::newRow("Replace all") << "Replace all" << "x;A;Open\nx;B;Close" << "x;A;Auf\nx;B;Auf"
                                 << "x;A;Offen\nx;B;Offen" << 19;
    QTest::newRow("a spelling suggestion") << "spelling" << "x;A;File" << "x;A;Datai" << "x;A;Datei" << 9;
    QTest::newRow("a Suggestions insert") << "suggestion" << "x;A;Open the selected file\nx;B;Open the selected files"
                                          << "x;A;Datei offen\nx;B;" << "x;A;Datei offen\nx;B;Datei offen" << 31;
    QTest::newRow("Copy the Source text") << "copy" << "x;A;Open\nx;B;Close" << "x;A;Auf\nx;B;"
                                          << "x;A;Auf\nx;B;Close" << 17;
    QTest::newRow("Use a translation") << "use" << "x;A;Open\nx;B;Open" << "x;A;Auf\nx;B;"
                                       << "x;A;Auf\nx;B;Auf" << 15;
    QTest::newRow("Add the missing lines") << "add" << "x;A;Open\nx;B;Close" << "x;A;Auf"
                                           << "x;A;Auf\nx;B;Close" << 17;
    // A removal puts nothing in, so the typing goes where the lines were taken out: 7 is the end
    // of "x;A;Auf".
    QTest::newRow("Remove the unknown lines") << "remove" << "x;A;Open" << "x;A;Auf\nx;U;weg" << "x;A;Auf" << 7;
    QTest::newRow("Fill from identical texts") << "fill" << "x;A;Open\nx;B;Open" << "x;A;Auf\nx;B;"
                                               << "x;A;Auf\nx;B;Auf" << 15;
}

// Ctrl+Z takes back the typing after a command, then the command: never both at once.
void tst_InStepCommands::commandThenTypingIsTwoUndoSteps()
{
    QFETCH(QString, command);
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, commanded);
    QFETCH(int, typedAt);

    // Written before the window that is given its folder is built. The word list has "Datei" and
    // not "Datai", which is what the spelling row depends on.
    MakeDictionary(m_folder.path(), QStringLiteral("de_DE"), "UTF-8", QStringLiteral("aeit"), {"Datei"});
    // Built directly, because the Window helper has no way to pass a dictionary folder and a
    // locale.
    AidedWindow aided(true, {.source = Panes(source), .destination = Panes(destination),
                             .dictionaries = m_folder.path(), .locale = "de_DE.UTF-8"});
    frmLanguage &window = aided.window;
    Assists *assists = aided.assists;
    QVERIFY(aided.Ready());
    PaneBox *pane = window.rtbD;
    QPlainTextEdit *edit = pane->Widget();
    edit->setFocus();
    // Finds a field of the Find window by its accessible name, so renaming one there breaks this
    // lookup; the QVERIFY below reports that instead of a crash.
    const auto field = [assists](const QString &name) {
        for (QLineEdit *line : assists->Find()->findChildren<QLineEdit *>()) {
            if (line->accessibleName() == name)
                return line;
        }
        // The cast gives both return statements the same type; a bare nullptr would keep the
        // lambda's return type from being deduced.
        return static_cast<QLineEdit *>(nullptr);
    };

    if (command == u"Ctrl+B") {
        pane->SetSelStart(0);
        QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    } else if (command == u"Replace" || command == u"Replace all") {
        QVERIFY(field("Find") && field("Replace with"));
        field("Find")->setText(QStringLiteral("Auf"));
        field("Replace with")->setText(QStringLiteral("Offen"));
        // Start and end of "Auf" in the first line. Replace() is to work on this match.
        pane->ShowSelection(4, 7);
        if (command == u"Replace")
            assists->Find()->Replace();
        else
            assists->Find()->ReplaceAll();
    } else if (command == u"spelling") {
        QVERIFY(assists->Spelling());
        // Position 6 lies inside "Datai", which starts at 4, so the menu offers corrections for
        // that word.
        std::unique_ptr<QMenu> menu(assists->Menu(Side::Destination)->Build(6, QPoint(1, 1)));
        QAction *suggestion = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == u"Datei")
                suggestion = action;
        }
        // Without the entry the trigger below would go through a null pointer.
        QVERIFY(suggestion);
        suggestion->trigger();
    } else if (command == u"suggestion") {
        // The suggestion of line 1, once the window has looked it up.
        pane->SetSelStart(20);
        Suggestions *suggestions = assists->Suggest();
        suggestions->Bring();
        QTRY_COMPARE(suggestions->Model()->Line(), qsizetype(1));
        QCOMPARE(suggestions->Model()->SuggestionCount(), qsizetype(1));
        suggestions->Use(0);
        // The Suggestions window may have become the active one. It is hidden and the main window
        // activated again, since the keys sent below are meant for the Destination.
        suggestions->hide();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    } else if (command == u"copy") {
        // Lines count from 0 here, so this is the line of B.
        assists->InStep()->CopySourceText(1);
    } else if (command == u"use") {
        assists->InStep()->UseTranslation(1, QStringLiteral("Auf"));
    } else if (command == u"add") {
        assists->InStep()->AddMissing();
    } else if (command == u"remove") {
        assists->InStep()->RemoveUnknown();
    } else if (command == u"fill") {
        assists->InStep()->FillIdentical();
    }
    // Checked before the typing, so that a command gone wrong is not mistaken for an undo problem.
    QCOMPARE(Written(pane->Text()), commanded);

    pane->SetSelStart(typedAt);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("z"));
    // The typing has to be in the text by itself, with the command's result unchanged around it.
    QCOMPARE(Written(pane->Text()), commanded.first(typedAt) + u'z' + commanded.sliced(typedAt));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    // After one Ctrl+Z the "z" alone is gone. Had Qt joined it to the command's insertion, the
    // text would already be back at its beginning.
    QCOMPARE(Written(pane->Text()), commanded);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Written(pane->Text()), destination);
    // Ctrl+Y redoes the command, then the typing.
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Written(pane->Text()), commanded);
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Written(pane->Text()), commanded.first(typedAt) + u'z' + commanded.sliced(typedAt));
}

// With "In texts only" off a replacement may break a line: the pane, its
// statuses and the saved text all count the line it makes.
void tst_InStepCommands::aReplacedLineSeparatorBreaksTheLine()
{
    // " Zu" takes up 7 to 10 in the first line; that is the range selected further down.
    Window w("x;A;Open\nx;B;Close", "x;A;Auf Zu\nx;B;Zu");
    QVERIFY(w.Ready());
    FindWindow &find = *w.assists->Find();
    for (QLineEdit *line : find.findChildren<QLineEdit *>()) {
        if (line->accessibleName() == u"Find")
            line->setText(QStringLiteral(" Zu"));
        else if (line->accessibleName() == u"Replace with")
            line->setText(QStringLiteral("\u2028x;C;Zu"));
    }
    for (QCheckBox *check : find.findChildren<QCheckBox *>()) {
        if (check->accessibleName() == u"In texts only")
            check->setChecked(false);
    }
    // The fields and the check box are set first, so that the replacement runs with them.
    w.window.rtbD->ShowSelection(7, 10);
    find.Replace();
    // The U+2028 of the replacement has become a line end like the others, which Text() gives as
    // '\r'.
    QCOMPARE(w.window.rtbD->Text(), QStringLiteral("x;A;Auf\rx;C;Zu\rx;B;Zu"));
    QCOMPARE(w.Edit()->document()->blockCount(), 3);
    // toRawText() is used because toPlainText() turns U+2028 into '\n' and would hide one left
    // inside a block.
    QVERIFY(!w.Edit()->document()->toRawText().contains(QChar::LineSeparator));
    // One status per line, so the new line has to have its own.
    QCOMPARE(qsizetype(w.Statuses().Statuses(Side::Destination).size()), 3);
    VerifyStatusesFollow(w);
}

void tst_InStepCommands::addInsertsTheMissingLines_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("expected");
    // The first inserted line, and the offset of its text field.
    QTest::addColumn<int>("firstLine");
    // Counted from the start of that line: "x;M0;" is 5, "x;LongerKey;" is 12 and "x;M;" is 4.
    QTest::addColumn<int>("fieldOffset");

    // M0 has no known line before it and goes first. M1 and M2 follow A, ahead of the unknown U,
    // and M3 follows B.
    QTest::newRow("at the start, in a run, at the end")
        << "x;M0;zero;i0\nx;A;a\nx;M1;one\nx;M2;two\nx;B;b\nx;M3;three\n"
        << "x;A;Auf;ia\nx;U;unknown\nx;B;Zu\n"
        << "x;M0;zero;i0\nx;A;Auf;ia\nx;M1;one\nx;M2;two\nx;U;unknown\nx;B;Zu\nx;M3;three\n" << 0 << 5;
    // The line end has to go before the new line and not after it, so that the text still ends
    // without one.
    QTest::newRow("a Destination without a final line end")
        << "x;A;a\nx;LongerKey;be;info" << "x;A;Auf" << "x;A;Auf\nx;LongerKey;be;info" << 1 << 12;
    // A stands in the Destination twice, and M goes behind the first of them.
    QTest::newRow("after the first of duplicates")
        << "x;A;a\nx;M;mm\nx;B;b" << "x;A;1\nx;B;2\nx;A;3" << "x;A;1\nx;M;mm\nx;B;2\nx;A;3" << 1 << 4;
}

void tst_InStepCommands::addInsertsTheMissingLines()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, expected);
    QFETCH(int, firstLine);
    QFETCH(int, fieldOffset);
    Window w(source, destination);
    // Taken before the command, as the menu text and the counts afterwards are checked against
    // them.
    const qsizetype missing = w.Count(Side::Source, TranslationStatus::Missing);
    const qsizetype untranslated = w.Count(Side::Destination, TranslationStatus::Untranslated);
    QVERIFY(missing > 0);
    {
        const Section section = SectionAt(w, 0);
        QAction *add = ActionOf(section, u"&Add");
        QVERIFY(add);
        QCOMPARE(add->text(), QString("&Add %1 lines missing from the Source").arg(missing));
        add->trigger();
    }
    QCOMPARE(w.Destination(), expected);
    QCOMPARE(w.window.rtbD->SelStart(),
             w.Edit()->document()->findBlockByNumber(firstLine).position() + fieldOffset);
    QCOMPARE(w.Count(Side::Source, TranslationStatus::Missing), 0);
    // The new lines carry the Source's own text, so they move from missing on one side to
    // untranslated on the other.
    QCOMPARE(w.Count(Side::Destination, TranslationStatus::Untranslated), untranslated + missing);
    VerifyStatusesFollow(w);
    // With nothing left to add, the item loses its count and is disabled.
    QCOMPARE(SectionAt(w, 0).texts.filter(u"&Add"), QStringList{"&Add lines missing from the Source (off)"});

    // One Ctrl+Z takes back all insertions, also where the lines went to several places, as in the
    // first row.
    w.Undo();
    QCOMPARE(w.Destination(), destination);
    QCOMPARE(w.Count(Side::Source, TranslationStatus::Missing), missing);
    VerifyStatusesFollow(w);
}

void tst_InStepCommands::removeDropsTheUnknownLines_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("expected");

    // Three lines go: U1, U2 and U3. The second U1 was a duplicate and stays, though it is now the
    // first line of its keyword.
    QTest::newRow("first, in a run, and a duplicate of one that stays")
        << "x;U1;1\nx;A;Auf\nx;U2;2;i\nx;U3;3\nx;B;Zu\nx;U1;again\n" << "x;A;Auf\nx;B;Zu\nx;U1;again\n";
    // The line end before the removed lines has to go with them, or an empty last line would be
    // left.
    QTest::newRow("the last lines, without a final line end")
        << "x;A;Auf\nx;U1;1\nx;U2;2" << "x;A;Auf";
    // The Destination ends up empty and has to come back whole on undo.
    QTest::newRow("every line") << "x;U1;1\nx;U2;2" << "";
}

void tst_InStepCommands::removeDropsTheUnknownLines()
{
    QFETCH(QString, destination);
    QFETCH(QString, expected);
    Window w("x;A;a\nx;B;b\n", destination);
    // The number the menu item shows, and the one that has to be back after the undo.
    const qsizetype unknown = w.Count(Side::Destination, TranslationStatus::Unknown);
    {
        const Section section = SectionAt(w, 0);
        QAction *remove = ActionOf(section, u"Re&move");
        QCOMPARE(remove->text(), QString("Re&move %1 lines the Source does not have").arg(unknown));
        remove->trigger();
    }
    QCOMPARE(w.Destination(), expected);
    VerifyStatusesFollow(w);
    w.Undo();
    QCOMPARE(w.Destination(), destination);
    QCOMPARE(w.Count(Side::Destination, TranslationStatus::Unknown), unknown);
    VerifyStatusesFollow(w);
}

void tst_InStepCommands::fillTakesTheTranslationOfIdenticalTexts()
{
    // "Open" has one translation, from A. B is empty, C has no text field and G repeats the Source
    // text, so these three are filled. "Close" has two translations, so F stays empty.
    const QString destination = "x;A;Öffnen\nx;B;;ib\ny;C\nx;D;Zu\nx;E;Schließen\nx;F;\nx;G;Open";
    Window w("x;A;Open\nx;B;Open\nx;C;Open\nx;D;Close\nx;E;Close\nx;F;Close\nx;G;Open\n", destination);
    // A line below two of the filled ones, to see that the caret moves along with its text.
    w.CaretToLine(3);
    const qsizetype caret = w.window.rtbD->SelStart();
    {
        const Section section = SectionAt(w, 0);
        QAction *fill = ActionOf(section, u"&Fill");
        QCOMPARE(fill->text(), QStringLiteral("&Fill 3 lines from identical Source texts"));
        fill->trigger();
    }
    // Open has one translation, Close two.
    QCOMPARE(w.Destination(), QStringLiteral("x;A;Öffnen\nx;B;Öffnen;ib\ny;C;Öffnen\nx;D;Zu\nx;E;Schließen\nx;F;\n"
                                             "x;G;Öffnen"));
    // The insertions above the caret push it on: 6 for "Öffnen" in B and 7 for ";Öffnen" in C. The
    // change in G lies below it and does not count.
    QCOMPARE(w.window.rtbD->SelStart(), caret + 13);
    // F is the one left.
    QCOMPARE(w.Count(Side::Destination, TranslationStatus::Untranslated), 1);
    VerifyStatusesFollow(w);
    QCOMPARE(SectionAt(w, 0).texts.filter(u"&Fill"), QStringList{"&Fill lines from identical Source texts (off)"});
    w.Undo();
    QCOMPARE(w.Destination(), destination);
    VerifyStatusesFollow(w);
}

void tst_InStepCommands::useOffersTheOtherKeywordsTranslations()
{
    const QString destination = "x;A;;ia\nx;B;Öffnen\nx;C;Aufmachen\nx;D;Öffnen\nx;E;Zu\n";
    Window w("x;A;Open\nx;B;Open\nx;C;Open\nx;D;Open\nx;E;Close\n", destination);
    {
        const Section section = SectionAt(w, 2);
        // D is translated like B, so that text is offered once and under the first keyword. E has
        // another Source text and adds nothing.
        QCOMPARE(section.texts.filter(u"Use"), (QStringList{"Use “Öffnen” (as for B)", "Use “Aufmachen” (as for C)"}));
        // Index 0 is Copy and 1 the offer from B, so 2 is "Aufmachen".
        section.actions.at(2)->trigger();
    }
    QCOMPARE(w.Destination(), QStringLiteral("x;A;Aufmachen;ia\nx;B;Öffnen\nx;C;Aufmachen\nx;D;Öffnen\nx;E;Zu\n"));
    // Behind the inserted text and before the info: "x;A;" is 4 and "Aufmachen" is 9.
    QCOMPARE(w.window.rtbD->SelStart(), 13);
    VerifyStatusesFollow(w);
    w.Undo();
    QCOMPARE(w.Destination(), destination);
    // A translated line is offered the others, not its own.
    const int lineB = w.Edit()->document()->findBlockByNumber(1).position();
    QCOMPARE(SectionAt(w, lineB).texts.filter(u"Use"), QStringList{"Use “Aufmachen” (as for C)"});
}

void tst_InStepCommands::menuCountsOrDisables_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QStringList>("expected");

    // A can be filled from B, M and N are missing, and U is unknown. The wording keeps "lines" for
    // a count of 1 as well.
    QTest::newRow("something to do everywhere")
        << "x;A;Open\nx;B;Open\nx;M;m\nx;N;n" << "x;A;\nx;B;Auf\nx;U;u"
        << QStringList{"Copy the Source te&xt", "Use “Auf” (as for B)", "&Add 2 lines missing from the Source",
                       "Re&move 1 lines the Source does not have", "&Fill 1 lines from identical Source texts"};
    QTest::newRow("nothing to do")
        << "x;A;Open" << "x;A;Auf"
        << QStringList{"Copy the Source te&xt", "&Add lines missing from the Source (off)",
                       "Re&move lines the Source does not have (off)", "&Fill lines from identical Source texts (off)"};
    // Position 0 is in the line of U, which the Source lacks, so there is no text to copy and no
    // translation to use.
    QTest::newRow("a line the Source lacks")
        << "x;A;Open" << "x;U;u\nx;A;Auf"
        << QStringList{"Copy the Source te&xt (off)", "&Add lines missing from the Source (off)",
                       "Re&move 1 lines the Source does not have", "&Fill lines from identical Source texts (off)"};
    QTest::newRow("empty panes")
        << "" << ""
        << QStringList{"Copy the Source te&xt (off)", "&Add lines missing from the Source (off)",
                       "Re&move lines the Source does not have (off)", "&Fill lines from identical Source texts (off)"};
}

void tst_InStepCommands::menuCountsOrDisables()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QStringList, expected);
    Window w(source, destination);
    const Section section = SectionAt(w, 0);
    // The whole list is compared, so the order of the items and the absence of a Use item are
    // checked too.
    QCOMPARE(section.texts, expected);
    // The shortcut is shown on the item in the disabled rows as well.
    QCOMPARE(section.actions.at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
}

void tst_InStepCommands::menuNamesTheLineItOpensAt()
{
    const QString destination = "x;A;\nx;B;\n";
    Window w("x;A;Open\nx;B;Close\n", destination);
    w.CaretToLine(0);
    const int lineB = w.Edit()->document()->findBlockByNumber(1).position();
    {
        // The caret is in the line of A and the menu is opened inside the line of B. The command
        // has to go by the menu's position, and afterwards the caret is in B, behind "x;B;Close".
        const Section section = SectionAt(w, lineB + 2);
        ActionOf(section, u"Copy")->trigger();
    }
    QCOMPARE(w.Destination(), QStringLiteral("x;A;\nx;B;Close\n"));
    QCOMPARE(w.window.rtbD->SelStart(), lineB + 9);
}

void tst_InStepCommands::menuShowsATranslationAsItIs()
{
    const QString longText = QString(200, u'w');
    Window w("x;A;Open\nx;B;Open\nx;C;Open\n", "x;A;\nx;B;Save & exit\tnow\nx;C;" + longText + "\n");
    const Section section = SectionAt(w, 0);
    const QStringList offers = section.texts.filter(u"Use");
    QCOMPARE(offers.size(), 2);
    // In a menu a single '&' would mark a mnemonic and a tab would split off the text as a
    // shortcut, so the label has the one doubled and the other as a space.
    QCOMPARE(offers.at(0), QStringLiteral("Use “Save && exit now” (as for B)"));
    QVERIFY(offers.at(1).endsWith(QStringLiteral("…” (as for C)")));
    // The text alone is 200 characters long, so a label below 120 shows that it was cut and not
    // merely given an ellipsis.
    QVERIFY(offers.at(1).size() < 120);
    // What it takes is the whole text, as it is.
    section.actions.at(2)->trigger();
    QCOMPARE(w.Destination(), "x;A;" + longText + "\nx;B;Save & exit\tnow\nx;C;" + longText + "\n");
}

void tst_InStepCommands::commandsComeFromEveryWayOfOpeningTheMenu()
{
    Window w("x;A;Open\nx;B;Close", "x;A;\nx;B;");
    QVERIFY(w.Ready());
    QPlainTextEdit *edit = w.Edit();
    const int lineB = edit->document()->findBlockByNumber(1).position();
    w.window.rtbD->SetSelStart(lineB);
    // Looks the item up in the menu open at the moment of the call; null when there is no menu or
    // no such item. It is asked again after each opening, as the actions go with their menu.
    const auto copyOfOpenMenu = [] {
        QMenu *menu = OpenMenu();
        QAction *copy = nullptr;
        for (QAction *action : menu ? menu->actions() : QList<QAction *>()) {
            if (action->text() == u"Copy the Source te&xt")
                copy = action;
        }
        return copy;
    };

    // The right click on line A, the keys at the caret on line B.
    QTextCursor onA(edit->document());
    // Inside the line of A while the caret is in B, so the two ways of opening have to give
    // different lines.
    onA.setPosition(2);
    // cursorRect() is in viewport coordinates, which suits an event sent to the viewport.
    const QPoint point = edit->cursorRect(onA).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, point, edit->viewport()->mapToGlobal(point));
    QApplication::sendEvent(edit->viewport(), &click);
    QVERIFY(copyOfOpenMenu());
    copyOfOpenMenu()->trigger();
    // Triggering the action by code does not close the popup.
    cleanup();
    QCOMPARE(w.Destination(), QStringLiteral("x;A;Open\nx;B;"));

    // This event goes to the edit itself and not to its viewport, so the point is converted first.
    const QPoint atCaret = edit->viewport()->mapTo(edit, edit->cursorRect().center());
    QContextMenuEvent key(QContextMenuEvent::Keyboard, atCaret, edit->mapToGlobal(atCaret));
    QApplication::sendEvent(edit, &key);
    QVERIFY(copyOfOpenMenu());
    // Here it is enough that the menu has the command. It is left untriggered so that B is still
    // empty for the Shift+F10 step.
    cleanup();
    w.window.activateWindow();
    QVERIFY(w.Ready());
    edit->setFocus();
    // The position is looked up anew: "Open" has been copied into the line above, so `lineB` is 4
    // characters short by now.
    w.window.rtbD->SetSelStart(edit->document()->findBlockByNumber(1).position());
    QTest::keyClick(edit, Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(copyOfOpenMenu());
    copyOfOpenMenu()->trigger();
    cleanup();
    QCOMPARE(w.Destination(), QStringLiteral("x;A;Open\nx;B;Close"));
}

void tst_InStepCommands::commandsFollowTheSpellingSuggestions()
{
    MakeDictionary(m_folder.path(), QStringLiteral("de_DE"), "UTF-8", QStringLiteral("aeit"), {"Datei"});
    AidedWindow aided(true, {.source = QStringLiteral("x;A;File"), .destination = QStringLiteral("x;A;Datai"),
                             .dictionaries = m_folder.path(), .locale = "de_DE.UTF-8"});
    Assists *assists = aided.assists;
    QVERIFY(assists->Spelling());
    std::unique_ptr<QMenu> menu(assists->Menu(Side::Destination)->Build(6, QPoint(1, 1)));
    QStringList texts;
    // Separators are kept as "---", so that the test can tell sections apart and not just the
    // order of the items.
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    const qsizetype copy = texts.indexOf(u"Copy the Source te&xt");
    // The command section begins with Copy, has a separator in front of it, and is not the first
    // thing in the menu.
    QVERIFY2(copy > 1 && texts.at(copy - 1) == u"---", qPrintable(texts.join(u'|')));
    QVERIFY2(texts.indexOf(u"Datei") >= 0 && texts.indexOf(u"Datei") < copy, qPrintable(texts.join(u'|')));
    const qsizetype undo = texts.indexOf(texts.filter(u"&Undo").value(0));
    // Qt's own items, of which Undo is one, come after the last of the commands.
    QVERIFY2(undo > texts.indexOf(u"&Fill lines from identical Source texts"), qPrintable(texts.join(u'|')));
}

// The Source lacks a translation for M, so there would be something to offer; the menu still has
// none of the commands, and Ctrl+B typed in this pane leaves the Destination alone.
void tst_InStepCommands::theSourcePaneHasNoCommands()
{
    Window w("x;A;Open\nx;M;m", "x;A;");
    QVERIFY(w.Ready());
    std::unique_ptr<QMenu> menu(w.assists->Menu(Side::Source)->Build(0, QPoint(1, 1)));
    for (const QAction *action : menu->actions())
        QVERIFY2(!action->text().contains(u"Source"), qPrintable(action->text()));
    w.window.rtbS->Widget()->setFocus();
    QTest::keyClick(w.window.rtbS->Widget(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(w.Destination(), QStringLiteral("x;A;"));
}

void tst_InStepCommands::commandsGoWithTheAids()
{
    Window w("x;A;Open\nx;M;m", "x;A;");
    QVERIFY(w.Ready());
    // Fetched while the aids exist, as they are the way to it. It is used after they are deleted,
    // so it must not belong to them.
    PaneMenu *menu = w.assists->Menu(Side::Destination);
    delete w.assists;
    std::unique_ptr<QMenu> shown(menu->Build(0, QPoint(1, 1)));
    // Qt's plain menu for the same widget in the same state. An equal number of actions means that
    // no section of the aids is left.
    std::unique_ptr<QMenu> standard(w.Edit()->createStandardContextMenu());
    QCOMPARE(shown->actions().size(), standard->actions().size());
    w.Edit()->setFocus();
    QTest::keyClick(w.Edit(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(w.Destination(), QStringLiteral("x;A;"));
}

void tst_InStepCommands::commandsOnLongPairsFollowTheirRules_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("lines");
    // Up to a few hundred lines the statuses follow an edit line by line,
    // beyond a thousand they are computed anew.
    for (quint32 seed : {1u, 2u, 3u}) {
        // The name is formatted as with printf, which is why the count is unsigned there, while
        // the column takes an int.
        QTest::addRow("%u lines, seed %u", 300u, seed) << seed << 300;
        QTest::addRow("%u lines, seed %u", 3000u, seed) << seed << 3000;
    }
}

void tst_InStepCommands::commandsOnLongPairsFollowTheirRules()
{
    QFETCH(quint32, seed);
    QFETCH(int, lines);
    const auto [source, destination] = RandomPair(seed, lines);
    // Joined with '\n', and the helper turns that into what the panes take.
    Window w(source.join(u'\n'), destination.join(u'\n'));
    const QString before = w.Destination();
    // The expected results come from the original pair and not from one another, which is right
    // only because the loop undoes each command before the next.
    const struct {
        const char *name;
        void (InStepCommands::*command)();
        QStringList expected;
    } commands[] = {
        {"add", &InStepCommands::AddMissing, ReferenceAdd(source, destination)},
        {"remove", &InStepCommands::RemoveUnknown, ReferenceRemove(source, destination)},
        {"fill", &InStepCommands::FillIdentical, ReferenceFill(source, destination)},
    };
    for (const auto &each : commands) {
        // Makes sure the random pair gives the command something to do; otherwise one that does
        // nothing would pass.
        QVERIFY2(each.expected != destination, each.name);
        (w.Commands().*each.command)();
        // Compared inside QVERIFY2, so a failure names the command and does not print thousands of
        // lines.
        QVERIFY2(w.Destination() == each.expected.join(u'\n'), each.name);
        VerifyStatusesFollow(w);
        // A single Ctrl+Z has to bring back the whole text, however many lines were changed; the
        // next command starts from it.
        w.Undo();
        QVERIFY2(w.Destination() == before, each.name);
        VerifyStatusesFollow(w);
    }
}

// Provides main() with the application object the widgets need. The include after it is there
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_InStepCommands)
#include "tst_instepcommands.moc"
