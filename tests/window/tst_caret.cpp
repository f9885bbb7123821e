// Caret tracking in the real window: counter, keyword, indicator and, with
// auto-select down, the linked panes, driven by key presses and mouse clicks.

#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/picturebox.h"
#include "window/statusbarbox.h"
#include "window/toolbarbox.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// Separators stand at offsets 0, 10 and 26 and the text is 43 characters long, so carets 1 to 10
// are in field 1, 11 to 26 in field 2 and 27 to 43 in field 3. The offsets spelled out in the
// tests below depend on this exact text.
const QString Example = QStringLiteral(";Test.Info;You can read me;Location = start");

// Caret tracking nests at most this many runs deep; a run below that only
// updates the counter and the indicator.
constexpr int NestingBound = 64;

// The indicator as a user sees it: the colour key it shows and its colour.
struct Indicator {
    QString kind;
    QColor colour;
    bool operator==(const Indicator &other) const = default;
};

// The index is the number of separators in front of the caret, so the order of the entries
// matters. Field indexes -1 and 4 or more have no entry here, and callers must rule them out
// before indexing.
const Indicator Kinds[] = {
    {QStringLiteral("NOTHING"), QColor(255, 255, 255)},
    {QStringLiteral("KEYWORD"), QColor(255, 100, 100)},
    {QStringLiteral("TEXT"), QColor(100, 255, 100)},
    {QStringLiteral("INFO"), QColor(100, 100, 255)},
};

// An aggregate, so {Qt::Key_End} alone means the key without modifiers.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The caret's field on its own terms: the separators in front of the caret on
// its line, -1 for an empty line (see the line analysis).
int FieldOf(const QString &text, qsizetype caret)
{
    const QString before = text.left(caret);
    const qsizetype lineStart = before.lastIndexOf(QChar(13));
    const qsizetype lineEnd = text.indexOf(QChar(13), caret);
    // Only the first line can count as empty: indexOf gives 0 only when the caret is at 0 and the
    // text starts with a CR. An empty line further down, such as offset 2 in "a\r\rb", has a CR in
    // front of it and gives 0 instead of -1.
    const bool emptyLine = lineStart < 0 && (lineEnd == 0 || text.isEmpty());
    return emptyLine ? -1 : int(before.mid(lineStart + 1).count(u';'));
}


// The line analysis on its own terms: split the whole text into lines and
// fields, and count the separators in front of the caret on its line.
struct ReferenceFields {
    QString keyword;
    int fieldIndex;
};

// Reaches its result by another route than FieldOf: it counts the CRs in front of the caret to
// pick the line out of the split text. For ";K;T" with the caret at 3 the fields are "", "K" and
// "T", which gives the keyword "K" and field index 2.
ReferenceFields ReferenceAnalysis(const QString &text, qsizetype caret)
{
    const QChar cr(13);
    const QString before = text.left(caret);
    const qsizetype lineNo = before.count(cr);
    const QString line = text.split(cr).at(lineNo);
    if (lineNo == 0 && line.isEmpty())
        return {QString(), -1};
    // Without a CR in front of the caret lastIndexOf returns -1, so the first line starts at 0.
    const qsizetype lineStart = before.lastIndexOf(cr) + 1;
    // value(1) gives an empty string for a line without a separator, where at(1) would be out of
    // range.
    return {line.split(u';').value(1), int(before.mid(lineStart).count(u';'))};
}

// A line of a pane's text and where it starts.
struct ModelLine {
    QString text;
    qsizetype start;
};

// Each start is the previous start plus the line's length plus one for the CR: ";A;x\r\r;B;y"
// gives lines at 0, 5 and 6. An empty text still gives one empty line, so the result is never an
// empty list.
QList<ModelLine> LinesOf(const QString &text)
{
    QList<ModelLine> lines;
    qsizetype start = 0;
    for (const QString &line : text.split(QChar(13))) {
        lines.append({line, start});
        start += line.size() + 1;
    }
    return lines;
}

// An offset directly in front of a CR belongs to the line that the CR ends, the offset behind it
// to the next line. The offset must not be negative; one beyond the text's end gives the last
// line.
ModelLine ModelLineAt(const QString &text, qsizetype offset)
{
    return LinesOf(text).at(text.left(offset).count(QChar(13)));
}

QString KeywordOf(const ModelLine &line)
{
    return line.text.split(u';').value(1);
}

// Without a separator indexOf is -1 and the result is the line's start. The model uses it only for
// lines whose keyword is not empty, and those have a separator.
qsizetype KeywordStartOf(const ModelLine &line)
{
    return line.start + line.text.indexOf(u';') + 1;
}

// Right after the second ';', or the line's end.
qsizetype TextStartOf(const ModelLine &line)
{
    const QStringList fields = line.text.split(u';');
    // The 2 stands for the two separators that the split removed: ";Menu;File" starting at 0 gives
    // 0 + 0 + 4 + 2 = 6, the offset of "File".
    return line.start + (fields.size() < 3 ? line.text.size() : fields[0].size() + fields[1].size() + 2);
}

// Caret tracking written out on plain values: two panes as text and
// selection, with the selection events of the panes as direct calls. With
// auto-select down a user's move links the panes once, by the keyword of its
// own line.
class TrackingModel
{
public:
    struct PaneState {
        QString text;
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const PaneState &other) const = default;
    };

    // The Source's state is at index 0, the Destination's at index 1. The tests fill and read the
    // array from outside through pane - 1, so both ways of indexing have to agree.
    PaneState panes[2];
    QString keyword;
    QString counter;
    // Stays -1 until a run meets a field index from 0 to 3; ShownKind also gives -1 when the
    // indicator matches no entry of Kinds.
    int kind = -1;
    bool autoSelect = false;
    int deepest = 0;

    // Plays one selection event of a pane whose new selection is already stored. Counter and
    // keyword are written before the link and the kind after it. A run raised by the link
    // therefore leaves its counter and keyword standing, while the outermost run has the last word
    // on the kind.
    void Run(Pane pane)
    {
        ++m_depth;
        deepest = std::max(deepest, m_depth);
        PaneState &p = State(pane);
        counter = QStringLiteral("Counter: %1").arg(p.start);
        // Taken before the link, which may move this very pane. A click at the start of a Source
        // line ends with the keyword selected, yet the kind is still that of the clicked offset,
        // 0.
        const ReferenceFields fields = ReferenceAnalysis(p.text, p.start);
        keyword = fields.keyword;
        // The moves made by Link call Run again through Select. The flag keeps those inner runs
        // from linking in turn, so a user's move nests one level deep at most.
        if (autoSelect && !m_linking) {
            m_linking = true;
            Link(pane, fields.keyword);
            m_linking = false;
        }
        // A field without an entry in Kinds leaves the earlier kind as it was.
        if (fields.fieldIndex >= 0 && fields.fieldIndex <= 3)
            kind = fields.fieldIndex;
        --m_depth;
    }

private:
    PaneState &State(Pane pane) { return panes[pane == SourcePane ? 0 : 1]; }

    // Moves the other pane first and then, whichever pane was moved by the user, may mark the
    // keyword in the Source. The other pane gets the same offset if its line there has the
    // keyword, else the first line with it, else it stays.
    void Link(Pane pane, const QString &k)
    {
        const Pane other = pane == SourcePane ? DestinationPane : SourcePane;
        // Copied before anything moves, since the selections change below.
        const qsizetype c = State(pane).start;
        // An empty keyword names no line, so only the offset is copied, and nothing in the Source
        // gets marked.
        if (k.isEmpty()) {
            SetSelStart(other, c);
            return;
        }
        const QString &otherText = State(other).text;
        const QList<ModelLine> otherLines = LinesOf(otherText);
        // Compares whole keywords, so "Menu" does not stop at a "Menu.Open" line. Of several lines
        // with the same keyword the first one counts.
        const auto first = std::find_if(otherLines.begin(), otherLines.end(),
                                        [&k](const ModelLine &line) { return KeywordOf(line) == k; });
        // The offset is cut to the other text's length, so a caret beyond a shorter text is judged
        // by that text's last line. With ";A;x" as the Source and the caret at 15 in the
        // Destination, the line at 4 has "A" and the Source's caret goes to 4.
        if (KeywordOf(ModelLineAt(otherText, std::min(c, otherText.size()))) == k)
            SetSelStart(other, c);
        else if (first != otherLines.end() && other == SourcePane)
            Select(SourcePane, KeywordStartOf(*first), k.size());
        else if (first != otherLines.end())
            Select(DestinationPane, TextStartOf(*first), 0);
        // Read after the move above, because the Source may be the pane that was just moved.
        const PaneState &source = State(SourcePane);
        const ModelLine sourceLine = ModelLineAt(source.text, source.start);
        // Only a caret at or in front of the keyword's start gets the keyword marked. With a line
        // at 27 and its keyword at 28, a caret at 27 becomes the selection 28, length 16, while a
        // caret at 50 in the text field stays put. If the keyword is already selected, Select does
        // nothing.
        if (KeywordOf(sourceLine) == k && source.start <= KeywordStartOf(sourceLine))
            Select(SourcePane, KeywordStartOf(sourceLine), k.size());
    }

    // The pane reports a change only when there is one.
    void Select(Pane pane, qsizetype start, qsizetype length)
    {
        PaneState &p = State(pane);
        if (p.start == start && p.length == length)
            return;
        // The new selection has to be stored before Run, which reads the start from the state.
        p.start = start;
        p.length = length;
        Run(pane);
    }

    // Collapses the selection as well as moving it, and keeps the offset within 0 and the text's
    // length.
    void SetSelStart(Pane pane, qsizetype offset)
    {
        Select(pane, std::clamp<qsizetype>(offset, 0, State(pane).text.size()), 0);
    }

    int m_depth = 0;
    // True while Link is at work, including the runs it raises.
    bool m_linking = false;
};

// Gives one to eight lines joined by CR without a CR at the end. An empty first line makes a text
// that is empty or begins with a CR, which is the case with field index -1.
QString RandomLanguageText(QRandomGenerator &random)
{
    // The words that contain a separator shift the fields behind them, and the "Menu" words share
    // their beginnings, so a keyword comparison that matched only the start would pick wrong
    // lines. Few different words also make repeated keywords across the two panes likely.
    static const QString words[] = {
        QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("Menu.Open"), QString(),
        QStringLiteral("x y"), QStringLiteral(";"), QStringLiteral("K;A"), QStringLiteral("Menu"),
        QStringLiteral("Menu.Open.Recent"),
    };
    const auto word = [&] { return words[random.bounded(int(std::size(words)))]; };
    QStringList lines;
    const int count = random.bounded(1, 9);
    for (int i = 0; i < count; ++i) {
        // Of six outcomes one is an empty line, one has a separator only if a word brings it, one
        // has at least five separators and so reaches fields without a kind, and three have at
        // least three separators.
        switch (random.bounded(6)) {
        case 0:
            lines << QString();
            break;
        case 1:
            lines << word() + word();
            break;
        case 2:
            lines << QStringLiteral(";%1;%2;%3;%4;%5").arg(word(), word(), word(), word(), word());
            break;
        default:
            lines << QStringLiteral("%1;%2;%3;%4").arg(word(), word(), word(), word());
            break;
        }
    }
    return lines.join(QChar(13));
}

} // namespace

// Makes Key known to the meta-type system, which the QList<Key> column of a test's data goes
// through.
Q_DECLARE_METATYPE(Key)

class tst_Caret : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void counterAndKindAlongTheExampleLine();
    void clicksOnTheExampleLine_data();
    void clicksOnTheExampleLine();
    void unlabelledFieldsLeaveTheIndicator_data();
    void unlabelledFieldsLeaveTheIndicator();
    void autoSelectUpLeavesTheOtherPane_data();
    void autoSelectUpLeavesTheOtherPane();
    void autoSelectDownFromTheDestination();
    void autoSelectDownFromTheSource();
    void autoSelectDownSearchesWithAnEmptyKeyword();
    void autoSelectLinksByKeyword_data();
    void autoSelectLinksByKeyword();
    void theLinkUsesItsOwnRunsKeyword();
    void everyMoveOnAGeneratedPairFindsTheKeyword();
    void counterShowsOffsetsBeyondSixteenBits();
    void anotherHandlerCannotMakeTheLinkRunAway();
    void randomSessionsFollowTheModel_data();
    void randomSessionsFollowTheModel();

private:
    PaneBox *PaneOf(Pane pane) const { return pane == SourcePane ? m_window->rtbS : m_window->rtbD; }
    void ClickAt(PaneBox *pane, qsizetype offset);
    void Press(PaneBox *pane, const QList<Key> &keys);
    void ClickAutoSelect();
    QString Counter() const { return m_window->StatusBar->Panels(1)->Text(); }
    Indicator Shown() const;
    int ShownKind() const;
    TrackingModel ModelOfNow() const;
    void RandomAction(QRandomGenerator &random);

    std::unique_ptr<frmLanguage> m_window;
};

// Runs before each test function and each of its data rows, so every row starts with a window of
// its own. The window must be on screen before the test begins, because the clicks are aimed at
// positions taken from the laid out text.
void tst_Caret::init()
{
    m_window = std::make_unique<frmLanguage>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// Runs after each row, failed or not. Destroying the panes also ends the connections that a test
// made to their signals.
void tst_Caret::cleanup()
{
    m_window.reset();
}

// Turns a text offset into a point to click. This needs document positions and text offsets to
// agree, which holds as long as each line break counts as one character in both. The offset has to
// be in the visible part of the pane, as nothing here scrolls to it.
void tst_Caret::ClickAt(PaneBox *pane, qsizetype offset)
{
    QTextCursor cursor(pane->Widget()->document());
    cursor.setPosition(int(offset));
    // cursorRect is in the viewport's coordinates, so the click below goes to the viewport and not
    // to the edit itself. One pixel right of the caret's left edge is still nearest to this
    // offset.
    const QRect rect = pane->Widget()->cursorRect(cursor);
    QTest::mouseClick(pane->Widget()->viewport(), Qt::LeftButton, {},
                      QPoint(rect.left() + 1, rect.center().y()));
}

// Each key is handled before the next is sent, so the caret runs of one key are over when the next
// arrives.
void tst_Caret::Press(PaneBox *pane, const QList<Key> &keys)
{
    for (const Key &k : keys)
        QTest::keyClick(pane->Widget(), k.key, k.modifiers);
}

// A toggle, not a setter: the tests call it once on a fresh window to get the button down. They
// call it after placing the carets where the setup must not link the panes.
void tst_Caret::ClickAutoSelect()
{
    ToolbarButton *button = m_window->Toolbar->Buttons(QStringLiteral("auto_select"));
    const int before = button->Value();
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    // Compares only zero against not zero, so no particular value for a button that is down is
    // required. A failure here leaves this helper, not the test that called it.
    QCOMPARE(button->Value() != 0, before == 0);
}

Indicator tst_Caret::Shown() const
{
    // The top left corner is background: the first text line holds a space.
    const QImage image = m_window->picColor->Image();
    return {m_window->picColor->accessibleDescription(), image.pixelColor(2, 2)};
}

void tst_Caret::counterAndKindAlongTheExampleLine()
{
    m_window->rtbS->SetText(Example);
    // Offset 0 from elsewhere: "Counter: 0" and NOTHING.
    Press(m_window->rtbS, {{Qt::Key_End}, {Qt::Key_Home}});
    QCOMPARE(Counter(), QStringLiteral("Counter: 0"));
    QCOMPARE(Shown(), Kinds[0]);
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("Test.Info"));

    for (qsizetype offset = 1; offset <= Example.size(); ++offset) {
        Press(m_window->rtbS, {{Qt::Key_Right}});
        QCOMPARE(Counter(), QStringLiteral("Counter: %1").arg(offset));
        // Safe as an index for this text: its single line is not empty and has three separators,
        // so the field runs from 0 to 3.
        QCOMPARE(Shown(), Kinds[FieldOf(Example, offset)]);
        QCOMPARE(m_window->CurrentKeyword, QStringLiteral("Test.Info"));
    }
    // The kinds at the edges of the fields, spelled out.
    QCOMPARE(FieldOf(Example, 10), 1);
    // The second separator is at 10: a caret at 10 is still in front of it and in the keyword, and
    // at 11 it has passed it. The third one at 26 divides 26 and 27 in the same way.
    QCOMPARE(FieldOf(Example, 11), 2);
    QCOMPARE(FieldOf(Example, 26), 2);
    QCOMPARE(FieldOf(Example, 27), 3);
    QCOMPARE(Shown(), Kinds[3]);

    // Nothing of this moved the other pane.
    QCOMPARE(m_window->rtbD->SelStart(), 0);
}

void tst_Caret::clicksOnTheExampleLine_data()
{
    QTest::addColumn<Pane>("pane");
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<int>("kind");

    // The pairs 10 and 11, and 26 and 27, are the two sides of a separator; 1 is right behind the
    // first one and 43 is the end of the text.
    const struct {
        qsizetype offset;
        int kind;
    } clicks[] = {{1, 1}, {5, 1}, {10, 1}, {11, 2}, {26, 2}, {27, 3}, {43, 3}};
    for (Pane pane : {SourcePane, DestinationPane}) {
        for (const auto &click : clicks) {
            QTest::addRow("%s at %lld", pane == SourcePane ? "rtbS" : "rtbD", qlonglong(click.offset))
                << pane << click.offset << click.kind;
        }
    }
}

void tst_Caret::clicksOnTheExampleLine()
{
    QFETCH(Pane, pane);
    QFETCH(qsizetype, offset);
    QFETCH(int, kind);

    PaneOf(pane)->SetText(Example);
    ClickAt(PaneOf(pane), offset);
    QCOMPARE(PaneOf(pane)->SelStart(), offset);
    QCOMPARE(Counter(), QStringLiteral("Counter: %1").arg(offset));
    QCOMPARE(Shown(), Kinds[kind]);
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("Test.Info"));
}

void tst_Caret::unlabelledFieldsLeaveTheIndicator_data()
{
    // In the first row offset 3 of "\r;a;b" has one separator of its line in front of it, which
    // shows KEYWORD. Ctrl+Home then reaches the empty first line with field index -1: the keyword
    // is emptied and the counter goes to 0, but the indicator keeps KEYWORD.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("click");
    QTest::addColumn<QList<Key>>("keys");
    QTest::addColumn<int>("shownKind");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("counter");

    // Each row first clicks where a labelled kind stands, then moves the
    // caret to a field without a label.
    QTest::newRow("text beginning with CR, offset 0")
        << QStringLiteral("\r;a;b") << qsizetype(3) << QList<Key>{{Qt::Key_Home, Qt::ControlModifier}}
        << 1 << QString() << QStringLiteral("Counter: 0");
    // Offset 6 has three separators in front of it and shows INFO. The end of the line, 10, has
    // five, for which there is no kind, so INFO stays.
    QTest::newRow("after the fifth ;")
        << QStringLiteral(";K;T;I;X;Y") << qsizetype(6) << QList<Key>{{Qt::Key_End}} << 3
        << QStringLiteral("K") << QStringLiteral("Counter: 10");
    // Offset 4 has two separators in front of it and shows TEXT, which stays when the caret goes
    // to 8 behind the fourth.
    QTest::newRow("after the fourth ;")
        << QStringLiteral(";K;T;I;X") << qsizetype(4) << QList<Key>{{Qt::Key_End}} << 2
        << QStringLiteral("K") << QStringLiteral("Counter: 8");
    // The typed ";" puts the caret at 1 and shows KEYWORD. Backspace empties the text again, which
    // gives field index -1 and leaves KEYWORD standing.
    QTest::newRow("emptied pane")
        << QString() << qsizetype(0) << QList<Key>{{Qt::Key_Semicolon}, {Qt::Key_Backspace}} << 1
        << QString() << QStringLiteral("Counter: 0");
}

void tst_Caret::unlabelledFieldsLeaveTheIndicator()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, click);
    QFETCH(QList<Key>, keys);
    QFETCH(int, shownKind);
    QFETCH(QString, keyword);
    QFETCH(QString, counter);

    PaneBox *pane = m_window->rtbS;
    pane->SetText(text);
    // A click of 0 means that the row does without one and its keys alone bring up the first kind.
    if (click > 0)
        ClickAt(pane, click);
    Press(pane, keys);

    QCOMPARE(Shown(), Kinds[shownKind]);
    QCOMPARE(m_window->CurrentKeyword, keyword);
    QCOMPARE(Counter(), counter);
}

void tst_Caret::autoSelectUpLeavesTheOtherPane_data()
{
    QTest::addColumn<Pane>("pane");
    QTest::newRow("from rtbS") << SourcePane;
    QTest::newRow("from rtbD") << DestinationPane;
}

void tst_Caret::autoSelectUpLeavesTheOtherPane()
{
    QFETCH(Pane, pane);
    const QString text = QStringLiteral(";A;x\r;B;y\r;A;z");
    m_window->rtbS->SetText(text);
    m_window->rtbD->SetText(text);
    PaneBox *other = PaneOf(pane == SourcePane ? DestinationPane : SourcePane);
    // Offset 7 is on the "B" line. A link from the click at 1 would find "A" in this pane's line
    // at 1 and pull the caret there, so a caret still at 7 shows that no link ran.
    ClickAt(other, 7);

    ClickAt(PaneOf(pane), 1);
    QCOMPARE(Counter(), QStringLiteral("Counter: 1"));
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("A"));
    QCOMPARE(Shown(), Kinds[1]);
    QCOMPARE(other->SelStart(), 7);
    // No search: a search for "A" would have selected a match in rtbS.
    QCOMPARE(m_window->rtbS->SelLength(), 0);
}

void tst_Caret::autoSelectDownFromTheDestination()
{
    m_window->rtbS->SetText(QStringLiteral(";Menu.Open;Open\r;Menu.Save;Save"));
    m_window->rtbD->SetText(QStringLiteral(";Menu.Save;Sichern\r;Menu.Open;Oeffnen"));
    // Both carets are placed while the button is still up, so neither click moves the other pane.
    // They also make the later Home key a real change, because rtbD does not stand at 0.
    ClickAt(m_window->rtbS, 5);
    ClickAt(m_window->rtbD, 5);
    ClickAutoSelect();

    // rtbD to 0, keyword "Menu.Save": the Source line at 0 has another, so
    // the Source's first "Menu.Save" line gets its keyword selected. The run
    // that this selection raises links nothing: rtbD stays at 0.
    Press(m_window->rtbD, {{Qt::Key_Home}});
    QCOMPARE(m_window->rtbS->SelStart(), 17);
    QCOMPARE(m_window->rtbS->SelLength(), 9);
    QCOMPARE(m_window->rtbD->SelStart(), 0);
    QCOMPARE(m_window->rtbD->SelLength(), 0);
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("Menu.Save"));
    QCOMPARE(Counter(), QStringLiteral("Counter: 17"));
    // The outermost run, at offset 0 of rtbD, paints last.
    QCOMPARE(Shown(), Kinds[0]);

    // Into the keyword of the second line: the Source comes to "Menu.Open".
    ClickAt(m_window->rtbD, 22);
    // The Source's line at offset 22 has "Menu.Save", so the offset is not copied; the first line
    // with "Menu.Open" has its keyword at 1.
    QCOMPARE(m_window->rtbS->SelStart(), 1);
    QCOMPARE(m_window->rtbS->SelLength(), 9);
    QCOMPARE(m_window->rtbD->SelStart(), 22);
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("Menu.Open"));
    QCOMPARE(Shown(), Kinds[1]);
}

void tst_Caret::autoSelectDownFromTheSource()
{
    m_window->rtbS->SetText(QStringLiteral(";K;t\r;K;u"));
    m_window->rtbD->SetText(QStringLiteral("abcdefgh"));
    ClickAt(m_window->rtbD, 3);
    ClickAutoSelect();

    // The Destination has no line with "K": it stays. The click stands in
    // the text field, behind the keyword: nothing is searched, and the
    // clicked caret stays where it was put.
    ClickAt(m_window->rtbS, 3);
    QCOMPARE(m_window->rtbS->SelStart(), 3);
    QCOMPARE(m_window->rtbS->SelLength(), 0);
    QCOMPARE(m_window->rtbD->SelStart(), 3);
    QCOMPARE(m_window->rtbD->SelLength(), 0);
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("K"));
    QCOMPARE(Counter(), QStringLiteral("Counter: 3"));
    QCOMPARE(Shown(), Kinds[2]);

    // In front of the keyword of the second line: the search marks it.
    ClickAt(m_window->rtbS, 5);
    // The keyword marked is that of the caret's own line, at 6, although the line at 0 has the
    // same keyword at 1. The counter comes from the run this selection raises, the indicator from
    // the clicked offset 5.
    QCOMPARE(m_window->rtbS->SelStart(), 6);
    QCOMPARE(m_window->rtbS->SelLength(), 1);
    QCOMPARE(m_window->rtbD->SelStart(), 3);
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("K"));
    QCOMPARE(Counter(), QStringLiteral("Counter: 6"));
    QCOMPARE(Shown(), Kinds[0]);
}

void tst_Caret::autoSelectDownSearchesWithAnEmptyKeyword()
{
    m_window->rtbS->SetText(QStringLiteral("plain words\r;Key;t"));
    m_window->rtbD->SetText(QStringLiteral("plain words too"));
    ClickAt(m_window->rtbS, 14);
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("Key"));
    ClickAt(m_window->rtbD, 3);
    ClickAt(m_window->rtbS, 2);
    ClickAutoSelect();

    // Created after the setup, so both spies count only what the key press raises.
    QSignalSpy destination(m_window->rtbD, &PaneBox::SelChange);
    QSignalSpy source(m_window->rtbS, &PaneBox::SelChange);
    Press(m_window->rtbS, {{Qt::Key_Right}});
    // The copy finds rtbD's caret at 3 already; the search for "" leaves rtbS.
    QCOMPARE(destination.count(), 0);
    QCOMPARE(source.count(), 1);
    QCOMPARE(m_window->rtbS->SelStart(), 3);
    QCOMPARE(m_window->rtbS->SelLength(), 0);
    QCOMPARE(m_window->CurrentKeyword, QString());
    QCOMPARE(Shown(), Kinds[0]);
}

void tst_Caret::autoSelectLinksByKeyword_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<Pane>("pane");
    QTest::addColumn<qsizetype>("click");
    // Where the other pane's caret stands before the click.
    QTest::addColumn<qsizetype>("otherStart");
    QTest::addColumn<qsizetype>("sourceStart");
    QTest::addColumn<qsizetype>("sourceLength");
    QTest::addColumn<qsizetype>("destinationStart");
    QTest::addColumn<qsizetype>("destinationLength");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("kind");

    // Lines start at 0, 11 and 27; keywords at 1, 12 and 28; texts at 6, 22, 45.
    const QString english = QStringLiteral(";Menu;File\r;Menu.Open;Open\r;Menu.Open.Recent;Recent files");
    // Lines at 0, 21 and 39; keywords at 1, 22 and 40; texts at 6, 32 and 57.
    const QString german = QStringLiteral(";Menu;Datei und mehr\r;Menu.Open;Öffnen\r;Menu.Open.Recent;Zuletzt");
    // Menu.Open missing; lines at 0 and 35, the second's text at 41.
    const QString partial = QStringLiteral(";Menu.Open.Recent;Zuletzt geöffnet\r;Menu;Datei");
    const QString counter = QStringLiteral("Counter: %1");

    // In the rows below the counter is the offset of the last run to write it, often a run raised
    // by the link, while the kind belongs to the clicked offset.
    QTest::newRow("aligned, rtbD text field: copied")
        << english << english << DestinationPane << qsizetype(24) << qsizetype(3)
        << qsizetype(24) << qsizetype(0) << qsizetype(24) << qsizetype(0) << counter.arg(24)
        << "Menu.Open" << 2;
    // The link moves rtbS twice: to the copied offset 11, then to the selection 12, length 9,
    // because 11 is not behind the keyword's start. The counter shows the second move.
    QTest::newRow("aligned, rtbD line start: copied, the Source keyword marked, rtbD stays")
        << english << english << DestinationPane << qsizetype(11) << qsizetype(3)
        << qsizetype(12) << qsizetype(9) << qsizetype(11) << qsizetype(0) << counter.arg(12)
        << "Menu.Open" << 0;
    QTest::newRow("aligned, rtbS text field: copied")
        << english << english << SourcePane << qsizetype(50) << qsizetype(3)
        << qsizetype(50) << qsizetype(0) << qsizetype(50) << qsizetype(0) << counter.arg(50)
        << "Menu.Open.Recent" << 2;
    QTest::newRow("aligned, rtbS line start: copied, its own keyword marked")
        << english << english << SourcePane << qsizetype(27) << qsizetype(3)
        << qsizetype(28) << qsizetype(16) << qsizetype(27) << qsizetype(0) << counter.arg(28)
        << "Menu.Open.Recent" << 0;
    // Offset 36 is on the "Menu.Open" line in rtbD but on the "Menu.Open.Recent" line in rtbS, so
    // the Source goes to its own "Menu.Open" at 12.
    QTest::newRow("translated, rtbD text field: the Source's line of the keyword")
        << english << german << DestinationPane << qsizetype(36) << qsizetype(3)
        << qsizetype(12) << qsizetype(9) << qsizetype(36) << qsizetype(0) << counter.arg(12)
        << "Menu.Open" << 2;
    // The same offset can be in another field on the other side: 50 is in the keyword in rtbD and
    // in the text in rtbS. Only the keyword of the line decides whether it is copied.
    QTest::newRow("translated, rtbD keyword: same keyword at the offset, copied")
        << english << german << DestinationPane << qsizetype(50) << qsizetype(3)
        << qsizetype(50) << qsizetype(0) << qsizetype(50) << qsizetype(0) << counter.arg(50)
        << "Menu.Open.Recent" << 1;
    QTest::newRow("translated, rtbD line start: the Source's line, its keyword marked")
        << english << partial << DestinationPane << qsizetype(35) << qsizetype(3)
        << qsizetype(1) << qsizetype(4) << qsizetype(35) << qsizetype(0) << counter.arg(1)
        << "Menu" << 0;
    QTest::newRow("translated, rtbS text field: same keyword at the offset, copied")
        << english << german << SourcePane << qsizetype(24) << qsizetype(3)
        << qsizetype(24) << qsizetype(0) << qsizetype(24) << qsizetype(0) << counter.arg(24)
        << "Menu.Open" << 2;
    // The line at offset 8 in rtbD has "Menu.Open.Recent", so rtbD goes to the text of its "Menu"
    // line, 35 + 6 = 41. The Source's caret at 8 is behind its keyword and stays.
    QTest::newRow("translated, rtbS text field: rtbD to its line's text")
        << english << partial << SourcePane << qsizetype(8) << qsizetype(3)
        << qsizetype(8) << qsizetype(0) << qsizetype(41) << qsizetype(0) << counter.arg(41)
        << "Menu" << 2;
    QTest::newRow("missing key: rtbD stays")
        << english << partial << SourcePane << qsizetype(24) << qsizetype(3)
        << qsizetype(24) << qsizetype(0) << qsizetype(3) << qsizetype(0) << counter.arg(24)
        << "Menu.Open" << 2;
    QTest::newRow("unknown key: rtbS stays")
        << english << QStringLiteral(";Extra;Zusatz\r;Menu;Datei") << DestinationPane << qsizetype(10)
        << qsizetype(5) << qsizetype(5) << qsizetype(0) << qsizetype(10) << qsizetype(0)
        << counter.arg(10) << "Extra" << 2;
    QTest::newRow("hierarchical, rtbD: Menu finds Menu, not Menu.Open")
        << QStringLiteral(";Menu.Open;Open\r;Menu;File") << QStringLiteral(";Menu;Datei\r;Menu.Open;Öffnen")
        << DestinationPane << qsizetype(3) << qsizetype(20)
        << qsizetype(17) << qsizetype(4) << qsizetype(3) << qsizetype(0) << counter.arg(17) << "Menu" << 1;
    // The link raises two runs: rtbD goes to 23 first, then the Source marks its own keyword at 1.
    // The counter therefore ends at 1 and not at 23.
    QTest::newRow("hierarchical, rtbS right after ';': rtbD to the text, its own keyword marked")
        << QStringLiteral(";Menu.Open;Open\r;Menu;File") << QStringLiteral(";Menu;Datei\r;Menu.Open;Öffnen")
        << SourcePane << qsizetype(1) << qsizetype(5)
        << qsizetype(1) << qsizetype(9) << qsizetype(23) << qsizetype(0) << counter.arg(1) << "Menu.Open" << 1;
    // Offset 12 in rtbD is directly in front of a CR and still belongs to the line starting at 5,
    // which has "K".
    QTest::newRow("duplicates, rtbS: same keyword at the offset, copied")
        << QStringLiteral(";K;one\r;K;two\r;L;x") << QStringLiteral(";L;y\r;K;eins\r;K;zwei")
        << SourcePane << qsizetype(12) << qsizetype(2)
        << qsizetype(12) << qsizetype(0) << qsizetype(12) << qsizetype(0) << counter.arg(12) << "K" << 2;
    QTest::newRow("duplicates, rtbD: the first Source line of the keyword")
        << QStringLiteral(";K;one\r;K;two\r;L;x") << QStringLiteral(";L;y\r;K;eins\r;K;zwei")
        << DestinationPane << qsizetype(18) << qsizetype(16)
        << qsizetype(1) << qsizetype(1) << qsizetype(18) << qsizetype(0) << counter.arg(1) << "K" << 2;
    // The empty line is not the first one, so its field index is 0 and NOTHING is painted, unlike
    // an empty first line.
    QTest::newRow("empty line: copied, nothing searched")
        << QStringLiteral(";A;x\r\r;B;y") << QStringLiteral(";B;y\r\r;A;x")
        << DestinationPane << qsizetype(5) << qsizetype(8)
        << qsizetype(5) << qsizetype(0) << qsizetype(5) << qsizetype(0) << counter.arg(5) << "" << 0;
    // The clicked line has no keyword, so its offset is copied without a search. In rtbS that
    // offset starts the "A" line, and the raised run stores "A" last.
    QTest::newRow("line without ';': copied, the copy's run keeps its keyword")
        << QStringLiteral("plain words\r;A;x") << QStringLiteral(";A;Text\rsome words")
        << DestinationPane << qsizetype(12) << qsizetype(3)
        << qsizetype(12) << qsizetype(0) << qsizetype(12) << qsizetype(0) << counter.arg(12) << "A" << 0;
    QTest::newRow("shorter Source: its line at the end has the keyword, copied to the end")
        << QStringLiteral(";A;x") << QStringLiteral(";A;longer text here")
        << DestinationPane << qsizetype(15) << qsizetype(2)
        << qsizetype(4) << qsizetype(0) << qsizetype(15) << qsizetype(0) << counter.arg(4) << "A" << 2;
}

// Both panes hold their texts and the other pane's caret stands at
// otherStart; then, with auto-select down, one click into the pane.
void tst_Caret::autoSelectLinksByKeyword()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(Pane, pane);
    QFETCH(qsizetype, click);
    QFETCH(qsizetype, otherStart);
    QFETCH(qsizetype, sourceStart);
    QFETCH(qsizetype, sourceLength);
    QFETCH(qsizetype, destinationStart);
    QFETCH(qsizetype, destinationLength);
    QFETCH(QString, counter);
    QFETCH(QString, keyword);
    QFETCH(int, kind);

    m_window->rtbS->SetText(source);
    m_window->rtbD->SetText(destination);
    PaneBox *clicked = PaneOf(pane);
    // Set from code and before the button goes down, so that this move links nothing.
    PaneOf(pane == SourcePane ? DestinationPane : SourcePane)->SetSelStart(otherStart);
    // Puts the caret somewhere other than the clicked offset, because a click that changes nothing
    // raises no selection event.
    clicked->SetSelStart(click == 0 ? 1 : 0);
    ClickAutoSelect();

    ClickAt(clicked, click);
    QCOMPARE(m_window->rtbS->SelStart(), sourceStart);
    QCOMPARE(m_window->rtbS->SelLength(), sourceLength);
    QCOMPARE(m_window->rtbD->SelStart(), destinationStart);
    QCOMPARE(m_window->rtbD->SelLength(), destinationLength);
    QCOMPARE(Counter(), counter);
    QCOMPARE(m_window->CurrentKeyword, keyword);
    QCOMPARE(Shown(), Kinds[kind]);
}

void tst_Caret::theLinkUsesItsOwnRunsKeyword()
{
    // rtbD's run stores "a". The Source line at the same offset has "KeyS":
    // the caret is not copied there; the Source's line with "a" gets its
    // keyword selected, and the run that this raises stores "a" as well.
    m_window->rtbS->SetText(QStringLiteral(";KeyS;y\r;a;z"));
    m_window->rtbD->SetText(QStringLiteral(";a;TextD"));
    ClickAutoSelect();

    QStringList stored;
    // Qt calls slots in the order they were connected, so these run after the window's own handler
    // and see the keyword it stored. The run raised in rtbS ends inside the one of rtbD, so its
    // entry comes first in the list.
    connect(m_window->rtbS, &PaneBox::SelChange, this, [&] { stored << m_window->CurrentKeyword; });
    connect(m_window->rtbD, &PaneBox::SelChange, this, [&] { stored << m_window->CurrentKeyword; });
    ClickAt(m_window->rtbD, 3);

    QCOMPARE(stored, (QStringList{QStringLiteral("a"), QStringLiteral("a")}));
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("a"));
    QCOMPARE(m_window->rtbS->SelStart(), 9);
    QCOMPARE(m_window->rtbS->SelLength(), 1);
    QCOMPARE(m_window->rtbD->SelStart(), 3);
    // The nested run painted KEYWORD; the outer run's TEXT comes after it.
    QCOMPARE(Shown(), Kinds[2]);
    QCOMPARE(Counter(), QStringLiteral("Counter: 9"));
}

// A Source of 400 lines with hierarchical keywords, and a translation of
// other lengths where every 13th key is missing, every 17th line has a key
// the Source lacks and every 19th line is there twice.
std::pair<QStringList, QStringList> GeneratedPair()
{
    static const char *const levels[] = {"Menu", "Menu.Open", "Menu.Open.Recent"};
    QStringList source;
    QStringList destination;
    for (int i = 0; i < 400; ++i) {
        // Menu.7, Menu.Open.7, Menu.Open.Recent.7, Menu.8, ...
        const QString keyword = QStringLiteral("%1.%2").arg(QLatin1String(levels[i % 3])).arg(i / 3);
        source << QStringLiteral(";%1;Text %2;Info").arg(keyword).arg(i);
        // Leaves out the whole round for this keyword, including an extra or doubled line that
        // would be due. For example i = 5 drops Menu.Open.Recent.1, i = 3 adds Extra.3 and i = 4
        // writes Menu.Open.1 twice.
        if (i % 13 == 5)
            continue;
        // Texts of one to seven characters make the offsets of the two sides drift apart. None is
        // empty, so a caret one behind the text's start is still in the text field.
        destination << QStringLiteral(";%1;%2;Info").arg(keyword, QString(i % 7 + 1, u'x'));
        if (i % 17 == 3)
            destination << QStringLiteral(";Extra.%1;Zusatz").arg(i);
        if (i % 19 == 4)
            destination << QStringLiteral(";%1;noch einmal").arg(keyword);
    }
    // The three levels themselves, in other orders on the two sides.
    source.insert(50, QStringLiteral(";Menu.Open.Recent;Recent"));
    source.insert(51, QStringLiteral(";Menu.Open;Open"));
    source.insert(52, QStringLiteral(";Menu;Menu"));
    destination.insert(300, QStringLiteral(";Menu;Men\u00fc"));
    destination.insert(301, QStringLiteral(";Menu.Open.Recent;Zuletzt"));
    destination.insert(302, QStringLiteral(";Menu.Open;\u00d6ffnen"));
    // Positions count in the list as already extended above. These two lines have no keyword and
    // are passed over by the test's loop.
    source.insert(100, QString());
    source.insert(200, QStringLiteral("no keyword here"));
    return {source, destination};
}

// Every line of both panes is visited, the caret put into its text field:
// the other pane ends where the model of the rules puts it (the same offset
// when the line there has the keyword, else the first line with it, else
// where it was), with the line in view.
void tst_Caret::everyMoveOnAGeneratedPairFindsTheKeyword()
{
    const auto [source, destination] = GeneratedPair();
    m_window->rtbS->SetText(source.join(QChar(13)));
    m_window->rtbD->SetText(destination.join(QChar(13)));
    ClickAutoSelect();

    // How the other pane followed, by the model: each way is met.
    int sameOffset = 0;
    int firstLine = 0;
    int stayed = 0;
    for (Pane pane : {DestinationPane, SourcePane}) {
        PaneBox *moved = PaneOf(pane);
        const Pane otherPane = pane == SourcePane ? DestinationPane : SourcePane;
        PaneBox *other = PaneOf(otherPane);
        for (const ModelLine &line : LinesOf(moved->Text())) {
            if (KeywordOf(line).isEmpty())
                continue;
            // Into the text field, a character behind its start.
            const qsizetype caret = TextStartOf(line) + 1;
            // The model starts from the window's state before the move. The move itself is then
            // written into it by hand, since Run expects the new selection to be in place.
            TrackingModel model = ModelOfNow();
            // A copy, because the run below changes the model; expected can be a reference, as
            // nothing alters the model after that.
            const TrackingModel::PaneState before = model.panes[otherPane - 1];
            model.panes[pane - 1].start = caret;
            model.panes[pane - 1].length = 0;
            model.Run(pane);
            const TrackingModel::PaneState &expected = model.panes[otherPane - 1];

            moved->SetSelStart(caret);
            // The caret is behind the keyword's start, so even in the Source the link marks
            // nothing and the moved pane keeps its place.
            QCOMPARE(moved->SelStart(), caret);
            QCOMPARE(moved->SelLength(), 0);
            QCOMPARE(other->SelStart(), expected.start);
            QCOMPARE(other->SelLength(), expected.length);
            // Covers a keyword that the other pane lacks as well as a caret that was already where
            // the link would put it.
            if (expected == before) {
                ++stayed;
            } else {
                QCOMPARE(KeywordOf(ModelLineAt(other->Text(), other->SelStart())), KeywordOf(line));
                QVERIFY(other->Widget()->viewport()->rect().contains(other->Widget()->cursorRect()));
                ++(expected.start == caret && expected.length == 0 ? sameOffset : firstLine);
            }
        }
    }
    QVERIFY(sameOffset > 0);
    QVERIFY(firstLine > 0);
    QVERIFY(stayed > 0);
}

void tst_Caret::counterShowsOffsetsBeyondSixteenBits()
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral(";Key.%1;Text %1;Info\r").arg(i, 4, 10, QChar(u'0'));
    m_window->rtbS->SetText(text);
    const qsizetype lineStart = text.indexOf(QStringLiteral(";Key.1500;"));
    QVERIFY(lineStart > 32767);

    m_window->rtbS->SetSelStart(lineStart + 3);
    Press(m_window->rtbS, {{Qt::Key_Right}});
    QCOMPARE(Counter(), QStringLiteral("Counter: %1").arg(lineStart + 4));
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("Key.1500"));
    QCOMPARE(Shown(), Kinds[1]);
    Press(m_window->rtbS, {{Qt::Key_End}});
    QCOMPARE(Shown(), Kinds[3]);
}

void tst_Caret::anotherHandlerCannotMakeTheLinkRunAway()
{
    // A second handler moves rtbD on whenever rtbS moves. The link's copy
    // moves rtbS once; the runs that follow from it link nothing more.
    const QString text(300, u'x');
    m_window->rtbS->SetText(text);
    m_window->rtbD->SetText(text);
    ClickAutoSelect();
    // Connected after the window's own handler, so the window analyses the move of rtbS before
    // rtbD is moved on.
    connect(m_window->rtbS, &PaneBox::SelChange, this,
            [this] { m_window->rtbD->SetSelStart(m_window->rtbD->SelStart() + 1); });

    // The text has no keyword, so the link copies 10 to rtbS. The handler above then moves rtbD to
    // 11, and that run only writes the counter and keyword. Were it to link as well, the two panes
    // would drive each other up through the text.
    m_window->rtbD->SetSelStart(10);
    QCOMPARE(m_window->rtbD->SelStart(), 11);
    QCOMPARE(m_window->rtbS->SelStart(), 10);
    QCOMPARE(Counter(), QStringLiteral("Counter: 11"));
    QCOMPARE(Shown(), Kinds[0]);
}

// Both the description and the colour have to match the same entry, so a half updated indicator
// gives -1.
int tst_Caret::ShownKind() const
{
    const Indicator shown = Shown();
    for (int kind = 0; kind < 4; ++kind) {
        if (shown == Kinds[kind])
            return kind;
    }
    return -1;
}

// Takes keyword, counter and kind over as well, because a run may leave them unchanged and the
// model has to start from the same values.
TrackingModel tst_Caret::ModelOfNow() const
{
    TrackingModel model;
    for (Pane pane : {SourcePane, DestinationPane}) {
        const PaneBox *box = PaneOf(pane);
        // pane - 1 needs SourcePane to be 1 and DestinationPane to be 2, matching the order in
        // which the model picks its states.
        model.panes[pane - 1] = {box->Text(), box->SelStart(), box->SelLength()};
    }
    model.keyword = m_window->CurrentKeyword;
    model.counter = Counter();
    model.kind = ShownKind();
    model.autoSelect = m_window->Toolbar->Buttons(QStringLiteral("auto_select"))->Value() != 0;
    return model;
}

// Of 100 actions about 45 are caret keys, 25 clicks, 25 edits, 3 moves from code and 2 new texts.
// Everything comes from the one generator, so adding or reordering a draw changes the whole
// session of a seed.
void tst_Caret::RandomAction(QRandomGenerator &random)
{
    PaneBox *pane = PaneOf(random.bounded(2) == 0 ? SourcePane : DestinationPane);
    static const Key keys[] = {
        {Qt::Key_Left},  {Qt::Key_Right}, {Qt::Key_Up},
        {Qt::Key_Down},  {Qt::Key_Home},  {Qt::Key_End},
        {Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_End, Qt::ControlModifier},
        {Qt::Key_Right, Qt::ShiftModifier},  {Qt::Key_Left, Qt::ShiftModifier},
        {Qt::Key_End, Qt::ShiftModifier},    {Qt::Key_Down, Qt::ShiftModifier},
        {Qt::Key_A, Qt::ControlModifier},
    };
    static const Key edits[] = {
        {Qt::Key_Semicolon}, {Qt::Key_A}, {Qt::Key_K}, {Qt::Key_Return}, {Qt::Key_Backspace},
        {Qt::Key_Delete},    {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
    };
    const int choice = random.bounded(100);
    if (choice < 45) {
        Press(pane, {keys[random.bounded(int(std::size(keys)))]});
    } else if (choice < 70) {
        const Qt::KeyboardModifiers modifiers = random.bounded(4) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
        QTextCursor cursor(pane->Widget()->document());
        // bounded excludes its limit, so the + 1 lets the click reach the end of the text, and an
        // empty text gives 0.
        cursor.setPosition(int(random.bounded(pane->Text().size() + 1)));
        const QRect rect = pane->Widget()->cursorRect(cursor);
        QTest::mouseClick(pane->Widget()->viewport(), Qt::LeftButton, modifiers,
                          QPoint(rect.left() + 1, rect.center().y()));
    } else if (choice < 95) {
        Press(pane, {edits[random.bounded(int(std::size(edits)))]});
    } else if (choice < 98) {
        // Goes up to one beyond the end of the text, so the limiting of the offset is met too.
        pane->SetSelStart(random.bounded(pane->Text().size() + 2));
    } else {
        pane->SetText(RandomLanguageText(random));
    }
}

void tst_Caret::randomSessionsFollowTheModel_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u})
        QTest::addRow("seed %u", seed) << seed;
}

void tst_Caret::randomSessionsFollowTheModel()
{
    // Every outermost run is checked against the model started from the
    // state in which the run began: both selections, keyword, counter and
    // indicator afterwards, and how deep the runs nested.
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    m_window->rtbS->SetText(RandomLanguageText(random));
    m_window->rtbD->SetText(RandomLanguageText(random));
    ClickAutoSelect();

    int depth = 0;
    int deepest = 0;
    int outermostRuns = 0;
    int labelledOutermost = 0;
    TrackingModel model;
    int outermostKind = -1;
    // Stands in for the window's handlers: it calls AnalyzeSelection itself and measures the
    // nesting around it. The moves of the link come back here as inner calls, with depth above 0.
    const auto run = [&](Pane pane) {
        if (depth == 0) {
            // At this point the pane has its new selection but the window has not analysed it, so
            // keyword, counter and kind are still those of the previous run.
            model = ModelOfNow();
            const TrackingModel::PaneState &state = model.panes[pane - 1];
            // Has to be worked out before the model runs, because its link may move this same
            // pane.
            outermostKind = ReferenceAnalysis(state.text, state.start).fieldIndex;
            model.Run(pane);
        }
        ++depth;
        deepest = std::max(deepest, depth);
        // A failed check returns from the lambda before AnalyzeSelection is called, which is what
        // ends a recursion that got too deep.
        QVERIFY2(depth < NestingBound, "the nesting reached the bound");
        m_window->AnalyzeSelection(pane);
        --depth;
        // Inner runs are not compared one by one: the model was run to the end before the window
        // began, so the two agree only when the outermost run is over.
        if (depth > 0)
            return;

        ++outermostRuns;
        const TrackingModel now = ModelOfNow();
        QCOMPARE(now.panes[0], model.panes[0]);
        QCOMPARE(now.panes[1], model.panes[1]);
        QCOMPARE(now.keyword, model.keyword);
        QCOMPARE(now.counter, model.counter);
        QCOMPARE(now.kind, model.kind);
        if (outermostKind >= 0 && outermostKind <= 3) {
            ++labelledOutermost;
            QCOMPARE(Shown(), Kinds[outermostKind]);
        }
    };
    // Without this the window's own handlers would analyse each change a second time, outside the
    // depth count. It comes after ClickAutoSelect, and from here on only the lambdas below react.
    disconnect(m_window->rtbS, &PaneBox::SelChange, m_window.get(), nullptr);
    disconnect(m_window->rtbD, &PaneBox::SelChange, m_window.get(), nullptr);
    connect(m_window->rtbS, &PaneBox::SelChange, this, [&] { run(SourcePane); });
    connect(m_window->rtbD, &PaneBox::SelChange, this, [&] { run(DestinationPane); });

    for (int action = 0; action < 2000; ++action) {
        RandomAction(random);
        // A failed check inside run leaves only the lambda, so the loop has to ask for it. The
        // message names action and seed, which are what it takes to repeat the session.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after action %1 of seed %2").arg(action).arg(seed)));
        QCOMPARE(depth, 0);
    }
    // One link per move: its moves raise runs one level deep, no deeper.
    QVERIFY(deepest <= 2);
    // The two lower limits keep the test from passing on sessions in which hardly any run was
    // compared.
    QVERIFY(outermostRuns > 1000);
    QVERIFY(labelledOutermost > 500);
    qInfo("%d outermost runs, deepest nesting %d", outermostRuns, deepest);
}

// Creates the application object that the window and its widgets need before init builds the first
// one.
QTEST_MAIN(tst_Caret)
#include "tst_caret.moc"
