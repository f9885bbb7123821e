// Find and replace without the Find window: a PaneFind over the real
// window's session, given its query in code, and what its commands do to the
// panes' selections and texts and what they say.

#include "assist/findwindow.h"
#include "assist/panefind.h"
#include "tests/assist/search_texts.h"
#include "tests/support/aided_window.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

namespace {

// The rows below count columns in these lines by hand, from 0, so a changed character here shifts
// their numbers. A line reads ";key;text;info", and its text starts at column 3. "file" in any
// case stands at 0:12, at 1:13 as FILE, at 1:18 in the info, and at 2:6 inside Profile. By default
// a search sees the texts only, so it passes 1:18.
const QStringList DestinationLines = {
    ";A;Open the file;Open",
    ";B;Close the FILE;file",
    ";C;Profile;x",
};
// Differs from the Destination on purpose: its one "file" is at 0:10 instead of 0:12, and it has
// two lines for three. A search or a replacement that took the wrong pane would show in the
// position or the count.
const QStringList SourceLines = {
    ";A;Open a file;Open",
    ";B;Close;Close",
};

// The whole status line, compared word for word by the rows of replaces() in which a replacement
// is refused.
const QString Refused =
    QStringLiteral("Not replaced: a ';' or a line end in a text field would shift the line's fields");

// A selection as a row gives it: line, column, length.
struct Place {
    // Counted from 0, unlike the line numbers in the status texts, which count from 1.
    int line = 0;
    int column = 0;
    // 0 is a bare caret at line and column, with nothing selected.
    int length = 0;
};

// "case", "words", "regex", "anywhere": the options turned from their defaults.
SearchOptions OptionsOf(const QStringList &turned)
{
    // The four options are all set here, so a row does not depend on the defaults SearchOptions
    // has itself. An empty list means case ignored, parts of words found, plain text, and texts
    // only.
    SearchOptions options;
    options.matchCase = turned.contains(u"case");
    options.wholeWords = turned.contains(u"words");
    options.regularExpression = turned.contains(u"regex");
    // The one option that is on unless turned: "anywhere" takes the limit to the text fields away,
    // so keys, infos and the ';' between them are searched too.
    options.textsOnly = !turned.contains(u"anywhere");
    return options;
}

// The window and a PaneFind over its session; no Find window.
struct Panes {
    // The order of these three members matters: the window is given the address of the dialogs and
    // the finder a reference to the window's session. They are built from top to bottom and
    // destroyed from bottom to top, so neither outlives what it refers to.
    QuietDialogs dialogs{false};
    frmLanguage window{&dialogs};
    PaneFind find{*window.Session()};

    explicit Panes(const QStringList &destination = DestinationLines, const QStringList &source = SourceLines)
    {
        // The texts go in with '\r' line ends, while the checks read them back through the editor
        // widget with '\n'. Both are one character, so an offset counted in the lines is the same
        // in either form.
        window.rtbS->SetText(source.join(u'\r'));
        window.rtbD->SetText(destination.join(u'\r'));
    }
    PaneBox *Pane(Side side) const { return side == Side::Source ? window.rtbS : window.rtbD; }
    void Select(Side side, const QStringList &lines, Place place) const
    {
        // Must be given the lines the pane holds at that moment. Offsets taken from other lines
        // would point elsewhere as soon as an earlier line differs in length.
        const qsizetype start = Offset(lines, place.line, place.column);
        Pane(side)->ShowSelection(start, start + place.length);
    }
    void Query(const QString &pattern, const QString &replacement, const QStringList &turned,
               Side side = Side::Destination)
    {
        // Builds a fresh query for each call, so nothing of an earlier one is left over when a
        // test sets a second.
        FindQuery query;
        query.pattern = pattern;
        query.replacement = replacement;
        query.options = OptionsOf(turned);
        query.side = side;
        find.SetQuery(query);
    }
    // Runs the event loop until the search is over, so that the result of a search going on aside
    // can arrive. It gives false if the wait times out, hence the QVERIFY around each call.
    bool Done() { return QTest::qWaitFor([this] { return !find.Searching(); }); }
    QString Destination() const { return window.rtbD->Widget()->toPlainText(); }
};

} // namespace

// QTest keeps the cells of a column as meta-type values, which a type of this file's own has to be
// declared for. The macro specialises a template, so it stands at global scope, after the unnamed
// namespace and before the first addColumn<Place>.
Q_DECLARE_METATYPE(Place)

class tst_PaneFind : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls the slot ending in _data first and then runs its namesake once for each row it
    // made. Every run builds its own window, so no row sees the selection, text or undo steps of
    // another.
    void findsFromTheSelection_data();
    void findsFromTheSelection();
    void replaces_data();
    void replaces();
    void nothingToFindAsksForAPattern_data();
    void nothingToFindAsksForAPattern();
    void aPatternTooComplexForALineIsTold_data();
    void aPatternTooComplexForALineIsTold();
    void aLongSearchGoesOnAsideAndStops_data();
    void aLongSearchGoesOnAsideAndStops();
    void anEditOfTheOtherPaneLeavesTheSearch();
    void f3SearchesWithTheQueryNotTheHiddenControls();
};

void tst_PaneFind::findsFromTheSelection_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("turned");
    QTest::addColumn<Place>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<Place>("found");
    QTest::addColumn<QString>("status");

    const int destination = int(Side::Destination);
    QTest::newRow("from the start") << destination << "file" << QStringList() << Place{0, 0, 0} << true
                                    << Place{0, 12, 4} << "";
    // Next goes on behind the selected match instead of finding it again, and FILE counts as a
    // match while case is ignored.
    QTest::newRow("from a match, case ignored") << destination << "file" << QStringList() << Place{0, 12, 4} << true
                                                << Place{1, 13, 4} << "";
    // Two matches are passed on the way to Profile: FILE at 1:13 for its case, and "file" at 1:18
    // because it stands in the info and not in the text.
    QTest::newRow("match case passes FILE") << destination << "file" << QStringList{"case"} << Place{0, 12, 4}
                                            << true << Place{2, 6, 4} << "";
    // After FILE there is "file" at 1:18, outside the texts, and the one inside Profile, no whole
    // word. The search therefore comes round to 0:12 and says so.
    QTest::newRow("whole words pass Profile, round the end")
        << destination << "file" << QStringList{"words"} << Place{1, 13, 4} << true << Place{0, 12, 4}
        << "Wrapped around to the start";
    QTest::newRow("anywhere reaches the info") << destination << "file" << QStringList{"anywhere"}
                                               << Place{1, 13, 4} << true << Place{1, 18, 4} << "";
    QTest::newRow("previous from a line's start") << destination << "file" << QStringList() << Place{1, 0, 0}
                                                  << false << Place{0, 12, 4} << "";
    // Previous looks before the start of the selection, so the selected match at 1:13 is not its
    // own result.
    QTest::newRow("previous from a match") << destination << "file" << QStringList() << Place{1, 13, 4} << false
                                           << Place{0, 12, 4} << "";
    // Nothing lies before 0:0, so the search goes on from the end and the last match in a text is
    // the first one met.
    QTest::newRow("previous round the start") << destination << "file" << QStringList() << Place{0, 0, 0} << false
                                              << Place{2, 6, 4} << "Wrapped around to the end";
    QTest::newRow("a regular expression") << destination << "Cl(o)se" << QStringList{"regex"} << Place{0, 0, 0}
                                          << true << Place{1, 3, 5} << "";
    // A text is matched as if it stood alone: ^ holds at column 3, where "Profile" begins, though
    // the line itself begins with ';'. The match is 7 long, the whole word.
    QTest::newRow("^ is the text's start") << destination << "^P\\w+" << QStringList{"regex"} << Place{0, 0, 0}
                                           << true << Place{2, 3, 7} << "";
    QTest::newRow("not found: the selection stays") << destination << "Zebra" << QStringList() << Place{0, 3, 2}
                                                     << true << Place{0, 3, 2} << "Not found";
    // The reason is asked of QRegularExpression itself, so the row does not depend on how the
    // installed library words it.
    QTest::newRow("an invalid pattern: the selection stays")
        << destination << "(file" << QStringList{"regex"} << Place{0, 3, 2} << true << Place{0, 3, 2}
        << "Invalid pattern: " + QRegularExpression(QStringLiteral("(file")).errorString();
    // The same pattern as in the row above, but without "regex" the parenthesis is an ordinary
    // character, so the search runs and finds nothing.
    QTest::newRow("as plain text it is no pattern") << destination << "(file" << QStringList() << Place{0, 3, 2}
                                                    << true << Place{0, 3, 2} << "Not found";
    QTest::newRow("in the Source") << int(Side::Source) << "file" << QStringList() << Place{0, 0, 0} << true
                                   << Place{0, 10, 4} << "";
}

void tst_PaneFind::findsFromTheSelection()
{
    QFETCH(int, side);
    QFETCH(QString, pattern);
    QFETCH(QStringList, turned);
    QFETCH(Place, from);
    QFETCH(bool, forward);
    QFETCH(Place, found);
    QFETCH(QString, status);

    Panes panes;
    const Side searched = Side(side);
    const QStringList &lines = searched == Side::Source ? SourceLines : DestinationLines;
    panes.Select(searched, lines, from);
    // The other pane's selection, which no search moves.
    panes.Select(OtherSide(searched), searched == Side::Source ? DestinationLines : SourceLines, Place{0, 1, 1});
    panes.Query(pattern, QString(), turned, searched);
    // Connected after the query is set, so it holds only what the search itself tells. At least
    // one signal is wanted even where the status stays empty, and the last one must agree with
    // Status().
    QSignalSpy told(&panes.find, &PaneFind::StatusChanged);
    if (forward)
        panes.find.FindNext();
    else
        panes.find.FindPrevious();
    QVERIFY(panes.Done());

    QCOMPARE(panes.Pane(searched)->SelStart(), Offset(lines, found.line, found.column));
    QCOMPARE(panes.Pane(searched)->SelLength(), qsizetype(found.length));
    QCOMPARE(panes.find.Status(), status);
    QVERIFY(!told.isEmpty());
    QCOMPARE(told.last().at(0).toString(), status);
    // Place{0, 1, 1} is offset 1 and length 1 in either pane, so these two numbers hold whichever
    // side was searched.
    QCOMPARE(panes.Pane(OtherSide(searched))->SelStart(), qsizetype(1));
    QCOMPARE(panes.Pane(OtherSide(searched))->SelLength(), qsizetype(1));
    // A search reads; it never edits.
    QCOMPARE(panes.Destination(), DestinationLines.join(u'\n'));
    QCOMPARE(panes.window.rtbS->Widget()->toPlainText(), SourceLines.join(u'\n'));
}

void tst_PaneFind::replaces_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("side");  // the pane searched
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QStringList>("turned");
    QTest::addColumn<Place>("selected");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<Place>("after");  // the Destination's selection in `expected`
    QTest::addColumn<QString>("status");

    const int destination = int(Side::Destination);
    QStringList expected = DestinationLines;
    expected[0] = ";A;Open the doc;Open";
    // One command does two things: "file" becomes "doc", then the search goes on to FILE at 1:13.
    // The count is what is told, not the find.
    QTest::newRow("Replace: the match selected, then the next found")
        << "Replace" << destination << "file" << "doc" << QStringList() << Place{0, 12, 4} << expected
        << Place{1, 13, 4} << "1 replaced";
    QTest::newRow("Replace: nothing selected, only found")
        << "Replace" << destination << "file" << "doc" << QStringList() << Place{0, 0, 0} << DestinationLines
        << Place{0, 12, 4} << "";
    // "fil" is not the whole match, so nothing is replaced. The search goes on from the end of the
    // selection, column 15, and so passes the "file" that begins at 12 and finds the one in the
    // next line.
    QTest::newRow("Replace: a selection that is no match, only found")
        << "Replace" << destination << "file" << "doc" << QStringList() << Place{0, 12, 3} << DestinationLines
        << Place{1, 13, 4} << "";

    expected = DestinationLines;
    expected[1] = ";B;FILE Close;file";
    // The selection is all of "Close the FILE", 14 characters from column 3, and the groups swap
    // it to "FILE Close", 10 characters. With no match left the caret stays behind the new text,
    // at 3 + 10 = 13, and "Not found" takes the place of the count.
    QTest::newRow("Replace: groups, and no match after")
        << "Replace" << destination << "(Close) the (\\w+)" << "\\2 \\1" << QStringList{"regex"} << Place{1, 3, 14}
        << expected << Place{1, 13, 0} << "Not found";
    // Refused before anything moves: the text is unchanged and the match stays selected, so the
    // user can correct the replacement and try again.
    QTest::newRow("Replace: a ';' in a text is refused")
        << "Replace" << destination << "file" << "a;b" << QStringList() << Place{0, 12, 4} << DestinationLines
        << Place{0, 12, 4} << Refused;
    expected = DestinationLines;
    expected[0] = ";A;Open the a;b;Open";
    QTest::newRow("Replace: anywhere a ';' is the user's")
        << "Replace" << destination << "file" << "a;b" << QStringList{"anywhere"} << Place{0, 12, 4} << expected
        << Place{1, 13, 4} << "1 replaced";

    // Three texts change, the one inside Profile included, while the info "file" of line B stays,
    // as it is no text.
    QTest::newRow("Replace all: in the texts")
        << "Replace all" << destination << "file" << "doc" << QStringList() << Place{0, 0, 0}
        << QStringList{";A;Open the doc;Open", ";B;Close the doc;file", ";C;Prodoc;x"} << Place{0, 0, 0}
        << "3 replaced";
    // Also three, but not the same three: the info of line B is now reached, and Profile falls out
    // as it is no whole word.
    QTest::newRow("Replace all: whole words, anywhere")
        << "Replace all" << destination << "file" << "doc" << QStringList{"words", "anywhere"} << Place{0, 0, 0}
        << QStringList{";A;Open the doc;Open", ";B;Close the doc;doc", ";C;Profile;x"} << Place{0, 0, 0}
        << "3 replaced";
    expected = DestinationLines;
    expected[1] = ";B;Close the Datei;file";
    QTest::newRow("Replace all: match case") << "Replace all" << destination << "FILE" << "Datei"
                                             << QStringList{"case"} << Place{0, 0, 0} << expected << Place{0, 0, 0}
                                             << "1 replaced";
    // The caret at 10 is just behind the match at 6 to 9. "doc" ends one character earlier, so the
    // caret lands at 6 + 3 = 9.
    QTest::newRow("Replace all: the caret at a match's end goes to its replacement's")
        << "Replace all" << destination << "file" << "doc" << QStringList() << Place{2, 10, 0}
        << QStringList{";A;Open the doc;Open", ";B;Close the doc;file", ";C;Prodoc;x"} << Place{2, 9, 0}
        << "3 replaced";
    // The caret is in the info, behind a replaced text of its own line and another in the line
    // above. As an offset it goes from 42 to 40, one less for each, which is column 19 of the
    // line.
    QTest::newRow("Replace all: the caret after shorter texts")
        << "Replace all" << destination << "file" << "doc" << QStringList() << Place{1, 20, 0}
        << QStringList{";A;Open the doc;Open", ";B;Close the doc;file", ";C;Prodoc;x"} << Place{1, 19, 0}
        << "3 replaced";
    // Replace all gives a count even when it is zero; "Not found" belongs to the commands that
    // look for the next match.
    QTest::newRow("Replace all: nothing found") << "Replace all" << destination << "Zebra" << "doc" << QStringList()
                                                << Place{0, 3, 2} << DestinationLines << Place{0, 3, 2}
                                                << "0 replaced";
    // All or nothing: no match is replaced, and the selection stays where it was.
    QTest::newRow("Replace all: a ';' in a text refuses all")
        << "Replace all" << destination << "file" << "a;b" << QStringList() << Place{0, 3, 2} << DestinationLines
        << Place{0, 3, 2} << Refused;
    QTest::newRow("Replace all: a line end in a text refuses all")
        << "Replace all" << destination << "file" << "a\nb" << QStringList() << Place{0, 3, 2} << DestinationLines
        << Place{0, 3, 2} << Refused;
    // The query's side does not steer Replace all, which works on the Destination. Three replaced
    // proves it, since the Source has only one "file" in its texts.
    QTest::newRow("Replace all: in the Destination, the Source searched")
        << "Replace all" << int(Side::Source) << "file" << "doc" << QStringList() << Place{0, 0, 0}
        << QStringList{";A;Open the doc;Open", ";B;Close the doc;file", ";C;Prodoc;x"} << Place{0, 0, 0}
        << "3 replaced";
}

void tst_PaneFind::replaces()
{
    QFETCH(QString, command);
    QFETCH(int, side);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QStringList, turned);
    QFETCH(Place, selected);
    QFETCH(QStringList, expected);
    QFETCH(Place, after);
    QFETCH(QString, status);

    Panes panes;
    panes.Select(Side::Destination, DestinationLines, selected);
    panes.Query(pattern, replacement, turned, Side(side));
    if (command == u"Replace")
        panes.find.Replace();
    else
        panes.find.ReplaceAll();
    // Needed after Replace too, because it goes on to look for the next match and that search may
    // still be running.
    QVERIFY(panes.Done());

    QCOMPARE(panes.Destination(), expected.join(u'\n'));
    QCOMPARE(panes.window.rtbD->SelStart(), Offset(expected, after.line, after.column));
    QCOMPARE(panes.window.rtbD->SelLength(), qsizetype(after.length));
    QCOMPARE(panes.find.Status(), status);
    // Holds for every row, also for the one whose query names the Source: replacing never writes
    // there.
    QCOMPARE(panes.window.rtbS->Widget()->toPlainText(), SourceLines.join(u'\n'));
    // What was replaced is one undo step.
    QTextDocument *document = panes.window.rtbD->Widget()->document();
    // A command that changed nothing must not leave an empty undo step behind, so undo is
    // available exactly in the rows that expect another text.
    QCOMPARE(document->isUndoAvailable(), expected != DestinationLines);
    // One undo must bring back all of it, even three replacements in three lines, with no further
    // step left. In rows without a change it does nothing.
    panes.window.rtbD->Widget()->undo();
    QCOMPARE(panes.Destination(), DestinationLines.join(u'\n'));
    QVERIFY(!document->isUndoAvailable());
}

void tst_PaneFind::nothingToFindAsksForAPattern_data()
{
    QTest::addColumn<QString>("command");
    for (const char *command : {"Find next", "Find previous", "Replace", "Replace all"})
        QTest::newRow(command) << command;
}

void tst_PaneFind::nothingToFindAsksForAPattern()
{
    QFETCH(QString, command);

    Panes panes;
    panes.Select(Side::Destination, DestinationLines, Place{0, 12, 4});
    panes.Query(QStringLiteral("file"), QStringLiteral("doc"), {});
    // Leaves words in the status for the empty pattern to clear. The selected match is the first
    // in the texts, so looking backwards from it has to wrap around.
    panes.find.FindPrevious();
    QVERIFY(panes.Done());
    QCOMPARE(panes.find.Status(), QStringLiteral("Wrapped around to the end"));
    // The search above moved the selection to Profile, so it is put back to have a known place to
    // compare with at the end.
    panes.Select(Side::Destination, DestinationLines, Place{0, 12, 4});
    panes.Query(QString(), QStringLiteral("doc"), {});
    QSignalSpy wanted(&panes.find, &PaneFind::PatternWanted);
    if (command == u"Find next")
        panes.find.FindNext();
    else if (command == u"Find previous")
        panes.find.FindPrevious();
    else if (command == u"Replace")
        panes.find.Replace();
    else
        panes.find.ReplaceAll();
    // Checked without waiting: with an empty pattern no search is started, and the request for a
    // pattern is made once, within the call.
    QCOMPARE(wanted.size(), 1);
    QVERIFY(!panes.find.Searching());
    // The last command's words go.
    QCOMPARE(panes.find.Status(), QString());
    QCOMPARE(panes.Destination(), DestinationLines.join(u'\n'));
    QCOMPARE(panes.window.rtbD->SelStart(), Offset(DestinationLines, 0, 12));
    QCOMPARE(panes.window.rtbD->SelLength(), qsizetype(4));
}

void tst_PaneFind::aPatternTooComplexForALineIsTold_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("status");

    QTest::newRow("Find next") << "Find next" << "The pattern is too complex to search line 2";
    QTest::newRow("Replace all") << "Replace all" << "The pattern is too complex to search line 2";
}

void tst_PaneFind::aPatternTooComplexForALineIsTold()
{
    QFETCH(QString, command);
    QFETCH(QString, status);

    const QStringList lines = {";A;bbbb;x", ";B;" + QString(40, u'a') + "!;x", ";C;aaaa"};
    Panes panes(lines);
    panes.Query(QStringLiteral("(a+)+$"), QStringLiteral("b"), {"regex"});
    if (command == u"Find next")
        panes.find.FindNext();
    else
        panes.find.ReplaceAll();
    QVERIFY(panes.Done());
    QCOMPARE(panes.find.Status(), status);
    QCOMPARE(panes.Destination(), lines.join(u'\n'));
    QCOMPARE(panes.window.rtbD->SelLength(), qsizetype(0));
}

void tst_PaneFind::aLongSearchGoesOnAsideAndStops_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("stop");

    for (const char *command : {"Find next", "Find previous", "Replace all"}) {
        // Nine rows, each command with each way to end its search. Replace is left out, as it
        // searches onward just as Find next does.
        for (const char *stop : {"Stop", "an edit of the pane", "a new search"})
            QTest::addRow("%s, %s", command, stop) << command << stop;
    }
}

void tst_PaneFind::aLongSearchGoesOnAsideAndStops()
{
    QFETCH(QString, command);
    QFETCH(QString, stop);

    const QStringList lines = RunawayLines(4000);
    Panes panes(lines);
    // From 5 to 7, so a length of 2. An end position is given here, not a length; the last checks
    // look for the same selection.
    panes.window.rtbD->ShowSelection(5, 7);
    panes.Query(Runaway, QStringLiteral("x"), {"regex"});
    QSignalSpy searching(&panes.find, &PaneFind::SearchingChanged);
    if (command == u"Find next")
        panes.find.FindNext();
    else if (command == u"Find previous")
        panes.find.FindPrevious();
    else
        panes.find.ReplaceAll();
    // The command came back, the search going on aside.
    QVERIFY(panes.find.Searching());
    // Told within the call, before the event loop has run, so a window can show its Stop button at
    // once.
    QCOMPARE(searching.size(), 1);
    QCOMPARE(searching.at(0).at(0).toBool(), true);
    const QRegularExpression progress(QStringLiteral("^Searching\u2026 line (\\d+) of 4000$"));
    // Waits until progress has been told, so that what follows interrupts a search really under
    // way and not one yet to begin.
    QTRY_VERIFY(progress.match(panes.find.Status()).hasMatch());

    QString text = lines.join(u'\n');
    if (stop == u"Stop") {
        panes.find.Stop();
    } else if (stop == u"an edit of the pane") {
        panes.window.rtbD->Apply({{0, 0, QStringLiteral("z")}}, 1);
        text.prepend(u'z');
    } else {
        // The pattern is found quickly, so this second search ends within its own call.
        panes.Query(QStringLiteral("Menu"), QString(), {"anywhere"});
        panes.find.FindNext();
    }
    QVERIFY(!panes.find.Searching());
    // Ended at once and told once. In the row of the new search, the one further signal is the end
    // of the old search; the new one, finished within its call, adds none.
    QCOMPARE(searching.size(), 2);
    QCOMPARE(searching.at(1).at(0).toBool(), false);
    if (stop == u"a new search") {
        QCOMPARE(panes.find.Status(), QString());
        QCOMPARE(panes.window.rtbD->Widget()->textCursor().selectedText(), QStringLiteral("Menu"));
        return;
    }
    QCOMPARE(panes.find.Status(), QStringLiteral("Search stopped"));
    // Nothing changed but the edit itself, and nothing arrives later.
    QTest::qWait(300);
    QCOMPARE(panes.find.Status(), QStringLiteral("Search stopped"));
    QCOMPARE(panes.Destination(), text);
    // Only here is the selection known to be the old one: in the other row the inserted "z" has
    // moved the text under it.
    if (stop == u"Stop") {
        QCOMPARE(panes.window.rtbD->SelStart(), qsizetype(5));
        QCOMPARE(panes.window.rtbD->SelLength(), qsizetype(2));
    }
}

void tst_PaneFind::anEditOfTheOtherPaneLeavesTheSearch()
{
    Panes panes(RunawayLines(4000));
    panes.Query(Runaway, QString(), {"regex"});
    panes.find.FindNext();
    QVERIFY(panes.find.Searching());
    // The counterpart of the row "an edit of the pane" above: only a change to the pane being
    // searched makes its results stale, so an edit of the Source must not end a search of the
    // Destination.
    panes.window.rtbS->Apply({{0, 0, QStringLiteral("abc")}}, 3);
    QVERIFY(panes.find.Searching());
    panes.find.Stop();
    QCOMPARE(panes.find.Status(), QStringLiteral("Search stopped"));
}

void tst_PaneFind::f3SearchesWithTheQueryNotTheHiddenControls()
{
    AidedWindow w(false, {.source = SourceLines.join(u'\r'), .destination = DestinationLines.join(u'\r')});
    QVERIFY(w.Ready());
    FindWindow &window = *w.assists->Find();
    PaneFind &find = window.Finder();
    FindQuery query;
    // With case matched, FILE at 1:13 is the only match. F3 reaching it shows that the pattern and
    // the option both came from the query.
    query.pattern = QStringLiteral("FILE");
    query.options.matchCase = true;
    find.SetQuery(query);
    QVERIFY(!window.isVisible());
    // The window's own controls say nothing of it.
    QVERIFY(window.findChild<QLineEdit *>()->text().isEmpty());

    QPlainTextEdit *edit = w.window.rtbD->Widget();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F3);
    // F3 may finish within the key press or go on aside, and both are right. A key that did
    // nothing would fail here, with the caret unmoved and no search running.
    QVERIFY(w.window.rtbD->SelStart() == Offset(DestinationLines, 1, 13) || find.Searching());
    QTRY_VERIFY(!find.Searching());
    QCOMPARE(w.window.rtbD->SelStart(), Offset(DestinationLines, 1, 13));
    QCOMPARE(w.window.rtbD->SelLength(), qsizetype(4));
    QCOMPARE(window.Status(), QString());
    // The only match is the one selected, so going back comes round to the same place. The
    // selection cannot show that the key worked; the status checked below does.
    QTest::keyClick(edit, Qt::Key_F3, Qt::ShiftModifier);
    QTRY_VERIFY(!find.Searching());
    QCOMPARE(w.window.rtbD->SelStart(), Offset(DestinationLines, 1, 13));
    QCOMPARE(window.Status(), QStringLiteral("Wrapped around to the end"));
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(tst_PaneFind)
#include "tst_panefind.moc"
