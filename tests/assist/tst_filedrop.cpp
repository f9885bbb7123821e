// Files and text dropped on the panes of the real window: a file opens in
// the pane under the pointer as its Open command opens the chosen file, and
// no address is ever typed into a pane.

#include "assist/assists.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_files.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

namespace {

// This is compared whole with the entries of m_dialogs.log, so both the `ask: ` prefix and the
// wording have to match what is logged.
const QString FillQuestion =
    QStringLiteral("ask: Would you like to fill the destination textbox with the source text too?");
// The text of de.lan as a pane gives it back: init writes the file with \r\n line ends and Text()
// reports each of them as a single \r, the last one included.
const QString Loaded = QStringLiteral(";A;a\r;B;b\r");
// A marker put into both dialogs' FileName before each test. A drop that loaded its file by way of
// the dialog's name would overwrite it.
const QString Remembered = QStringLiteral("/remembered/by/the/dialog.lan");

// The file dialogs cancel, and the log says which one was shown: a drop
// never opens a file dialog.
QString DialogShown(const QString &kind, const FileDialogState &)
{
    return kind + QStringLiteral(" dialog");
}

// What a file manager puts on a drag of files: their URLs, and the same as
// text for programs that take only text.
std::unique_ptr<QMimeData> FileData(const QList<QUrl> &urls)
{
    // Both formats are filled, so a pane that took the text first would insert the addresses, and
    // the comparisons of the pane text would catch it. An empty list still leaves the URL format
    // present, with an empty text beside it.
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    QStringList lines;
    for (const QUrl &url : urls)
        lines << url.toString();
    data->setText(lines.join(u'\n'));
    return data;
}

// A drag event that proposes `proposed`, whatever the keys held: a file
// manager proposes a move of a file dragged within one disk.
template <typename Event>
class Proposing : public Event
{
public:
    template <typename... Arguments>
    explicit Proposing(Qt::DropAction proposed, Arguments &&...arguments)
        : Event(std::forward<Arguments>(arguments)...)
    {
        // The base constructor works out the action from the offered actions and the keys, so both
        // members are overwritten after it has run. dropAction() then starts at the proposal, and
        // a handler that merely accepts the proposed action answers with it. `this->` is needed
        // because the base depends on the template parameter.
        this->m_defaultAction = proposed;
        this->m_dropAction = proposed;
    }
};

// Carries no URL format, so hasUrls() is false and the pane sees plain text even when that text
// reads like an address.
std::unique_ptr<QMimeData> TextData(const QString &text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

} // namespace

// Each test gets its own folder, scripted dialogs and window from init. Drop sends the drag events
// straight to a pane's viewport and returns the pane's answer, while the loading of a file is only
// queued; Settle then runs it. Checks of the dialog log and the pane texts therefore come after
// Settle, except where a test wants to see that nothing has happened yet.
class tst_FileDrop : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init and cleanup around each data row, not just around each test function, so no
    // row sees the files, answers or log of the row before.
    void init();
    void cleanup();

    void droppedFileOpensInThePaneUnderThePointer_data();
    void droppedFileOpensInThePaneUnderThePointer();
    void firstLocalFileAmongTheUrls_data();
    void firstLocalFileAmongTheUrls();
    void noFileToOpen_data();
    void noFileToOpen();
    void fileThatCannotBeLoaded_data();
    void fileThatCannotBeLoaded();
    void fileOpensOnlyOnceTheDropHasEnded();
    void draggedFilesShowACopy_data();
    void draggedFilesShowACopy();
    void dragThatOffersNoCopyIsRefused();
    void droppedTextIsInserted_data();
    void droppedTextIsInserted();
    void droppedFileIsOneUndoStep_data();
    void droppedFileIsOneUndoStep();
    void droppedTextBringsNoLineSeparator();

private:
    QString Path(const QString &name) const { return m_dir->filePath(name); }
    PaneBox *PaneNamed(const QString &name) const;
    // Sends the drop to the pane's viewport, its middle; returns the drop
    // action the pane answered with, Qt::IgnoreAction when it refused.
    // Files come as a file manager drags them, proposing a move.
    Qt::DropAction Drop(PaneBox *pane, const QMimeData &data,
                        Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                        QPoint at = QPoint(), Qt::DropAction proposed = Qt::MoveAction);
    // Runs what the drop left queued.
    void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

    std::unique_ptr<TestFolder> m_dir;
    // The window is given the address of this object, so it has to outlive the window. It is
    // declared before m_window and is reset by assignment, which keeps the address the same.
    ScriptedDialogs m_dialogs;
    std::unique_ptr<frmLanguage> m_window;
};

void tst_FileDrop::init()
{
    qputenv("LC_ALL", "C.UTF-8");
    m_dir = std::make_unique<TestFolder>();
    // A check that fails in init keeps QTest from running the test function, so no test goes on
    // without its folder.
    QVERIFY(m_dir->isValid());
    // Drops the answers and the log of the test before. No window is using the object at this
    // moment, since cleanup has destroyed the last one.
    m_dialogs = ScriptedDialogs();
    m_dialogs.describe = DialogShown;
    m_window = std::make_unique<frmLanguage>(&m_dialogs);
    new Assists(*m_window);
    m_window->show();
    // The tests aim at points worked out from the viewport's size and the caret's rectangle, so
    // the window has to be on the screen with its final layout first.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The two panes start with different texts, so a check can tell which of them a drop changed,
    // and a drop that loads nothing leaves both recognisable.
    m_window->rtbS->SetText("source");
    m_window->rtbD->SetText("destination");
    m_window->cmdlgS.FileName = Remembered;
    m_window->cmdlgD.FileName = Remembered;
    WriteBytes(Path("de.lan"), ";A;a\r\n;B;b\r\n");
}

void tst_FileDrop::cleanup()
{
    // The window goes before the folder, in the reverse of the order in which init made them, so
    // the folder is removed when no window is left to use its files.
    m_window.reset();
    m_dir.reset();
}

PaneBox *tst_FileDrop::PaneNamed(const QString &name) const
{
    // Every name other than rtbS gives the Destination, so a data row for the Source must spell
    // the name exactly.
    return name == u"rtbS" ? m_window->rtbS : m_window->rtbD;
}

Qt::DropAction tst_FileDrop::Drop(PaneBox *pane, const QMimeData &data, Qt::DropActions actions,
                                  QPoint at, Qt::DropAction proposed)
{
    // A source cannot propose what it does not offer, so the default move falls back to a copy.
    // With only LinkAction offered the proposal becomes CopyAction, which is not on offer either;
    // to refuse that drag the pane has to look at the offered actions and not at the proposal.
    if (!(actions & proposed))
        proposed = Qt::CopyAction;
    QWidget *viewport = pane->Widget()->viewport();
    // QPoint(0, 0) counts as null as well, so a caller cannot aim at the top left corner: that
    // point, too, means the middle.
    if (at.isNull())
        at = viewport->rect().center();
    // The enter has to come first, because QApplication passes the move and the drop on to the
    // widget that accepted the enter. Positions are in the viewport's coordinates.
    Proposing<QDragEnterEvent> enter(proposed, at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    Proposing<QDragMoveEvent> move(proposed, at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    Proposing<QDropEvent> drop(proposed, QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    // A drop event starts out ignored, so a drop that no handler took also gives IgnoreAction.
    // Otherwise this is the action the handler left in the event, which is what a dragging program
    // would be told.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

void tst_FileDrop::droppedFileOpensInThePaneUnderThePointer_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");

    QTest::newRow("Destination: nothing asked")
        << "rtbD" << QList<bool>{} << QStringList{} << "source" << Loaded;
    // The scripted true is the answer Yes to the question, after which the one file is in both
    // panes.
    QTest::newRow("Source, Yes fills the Destination too")
        << "rtbS" << QList<bool>{true} << QStringList{FillQuestion} << Loaded << Loaded;
    QTest::newRow("Source, No changes only the Source")
        << "rtbS" << QList<bool>{false} << QStringList{FillQuestion} << Loaded << "destination";
}

void tst_FileDrop::droppedFileOpensInThePaneUnderThePointer()
{
    QFETCH(QString, pane);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, log);
    QFETCH(QString, source);
    QFETCH(QString, destination);

    // The answer has to be in place before Settle, since the question is asked there and not
    // during the drop.
    m_dialogs.answers = answers;
    const auto data = FileData({QUrl::fromLocalFile(Path("de.lan"))});
    // The drop proposes a move, so a copy here is the pane's own decision.
    QCOMPARE(Drop(PaneNamed(pane), *data), Qt::CopyAction);
    Settle();
    QCOMPARE(m_dialogs.log, log);
    QCOMPARE(m_window->rtbS->Text(), source);
    QCOMPARE(m_window->rtbD->Text(), destination);
    // The dialogs keep offering the name last chosen in them.
    QCOMPARE(m_window->cmdlgS.FileName, Remembered);
    QCOMPARE(m_window->cmdlgD.FileName, Remembered);
}

void tst_FileDrop::firstLocalFileAmongTheUrls_data()
{
    QTest::addColumn<QStringList>("urls");

    // The _data function runs before init, when there is no folder yet, so the rows hold
    // placeholders that the test fills in. fr.lan has a different text from de.lan, so the text
    // loaded tells which file was taken.
    QTest::newRow("two files: the first") << QStringList{"{dir}/de.lan", "{dir}/fr.lan"};
    QTest::newRow("a web address first") << QStringList{"http://example.org/fr.lan", "{dir}/de.lan"};
    QTest::newRow("a file on another host first")
        << QStringList{"file://otherhost{path}/fr.lan", "{dir}/de.lan"};
    QTest::newRow("localhost is this machine") << QStringList{"file://localhost{path}/de.lan"};
    QTest::newRow("a name with a space, percent-encoded") << QStringList{"{dir}/de%20de.lan"};
}

void tst_FileDrop::firstLocalFileAmongTheUrls()
{
    QFETCH(QStringList, urls);

    WriteBytes(Path("fr.lan"), ";F;fr\r\n");
    WriteBytes(Path("de de.lan"), ";A;a\r\n;B;b\r\n");
    QList<QUrl> list;
    for (const QString &url : urls)
        list << QUrl(QString(url).replace("{dir}", QUrl::fromLocalFile(m_dir->path()).toString())
                                 .replace("{path}", m_dir->path()));
    Drop(m_window->rtbD, *FileData(list));
    Settle();
    QCOMPARE(m_window->rtbD->Text(), Loaded);
    // The empty log also shows that the URLs passed over on the way to the first local file
    // brought no message.
    QCOMPARE(m_dialogs.log, QStringList{});
}

void tst_FileDrop::noFileToOpen_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("log");

    // As the Open command with a name that names no file: nothing is loaded
    // and nothing is shown, and the Source's question still comes.
    const QStringList sourceLog{FillQuestion};
    for (const auto &[pane, log] : {std::pair{"rtbS", sourceLog}, std::pair{"rtbD", QStringList{}}}) {
        // A QByteArray, because two plain C strings cannot be joined with +.
        const QByteArray name(pane);
        QTest::newRow(name + ": missing file") << pane << "{dir}/missing.lan" << log;
        QTest::newRow(name + ": folder") << pane << "{dir}" << log;
        // The test does write this file, so the row shows that a hidden file is left alone
        // although it exists.
        QTest::newRow(name + ": hidden file") << pane << "{dir}/.hidden.lan" << log;
        QTest::newRow(name + ": web address") << pane << "https://example.org/de.lan" << log;
        QTest::newRow(name + ": empty list") << pane << "" << log;
        // Read as a local path, //host/dir/de.lan would name /host/dir/de.lan,
        // here the existing file.
        QTest::newRow(name + ": the file's own path under another host")
            << pane << "{other host}" << log;
    }
}

void tst_FileDrop::noFileToOpen()
{
    QFETCH(QString, pane);
    QFETCH(QString, url);
    QFETCH(QStringList, log);

    WriteBytes(Path(".hidden.lan"), ";H;h\r\n");
    // The temporary folder's path, its first part taken for a host name.
    const QString path = Path("de.lan");
    const qsizetype slash = path.indexOf(u'/', 1);
    QVERIFY(slash > 0);
    const QString otherHost = "file:/" + path.left(slash) + path.mid(slash);
    QCOMPARE(QUrl(otherHost).host(), path.mid(1, slash - 1));

    QList<QUrl> urls;
    if (!url.isEmpty())
        urls << QUrl(QString(url).replace("{dir}", QUrl::fromLocalFile(m_dir->path()).toString())
                                 .replace("{other host}", otherHost));
    const auto data = FileData(urls);
    // The row with no URL at all still has to count as a drag of files, or it would test the way
    // of plain text instead.
    QVERIFY(data->hasUrls());
    // The drop is accepted even though nothing can be opened: whether the name leads to a file
    // matters only when the queued load runs.
    QCOMPARE(Drop(PaneNamed(pane), *data), Qt::CopyAction);
    Settle();
    QCOMPARE(m_dialogs.log, log);
    QCOMPARE(m_window->rtbS->Text(), "source");
    QCOMPARE(m_window->rtbD->Text(), "destination");
}

void tst_FileDrop::fileThatCannotBeLoaded_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");

    // 64 MiB is 64 * 1048576 = 67108864 bytes, and the test's file is one byte longer. %1 stands
    // for the file's path, known only once the test has its folder.
    const QString tooLarge = "message: Cannot open %1: File too large (67108865 bytes; the limit is "
                             "64 MiB, 67108864 bytes)";
    // On Linux this file opens, but reading it from the start fails, so the error comes from the
    // read and not from the open.
    const QString unreadable = "message: Cannot read /proc/self/mem: Input/output error";
    QTest::newRow("Destination: too large") << "rtbD" << "large.lan" << tooLarge;
    QTest::newRow("Source: too large") << "rtbS" << "large.lan" << tooLarge;
    QTest::newRow("Destination: read error") << "rtbD" << "/proc/self/mem" << unreadable;
    QTest::newRow("Source: read error") << "rtbS" << "/proc/self/mem" << unreadable;
}

void tst_FileDrop::fileThatCannotBeLoaded()
{
    QFETCH(QString, pane);
    QFETCH(QString, path);
    QFETCH(QString, message);

    QFile large(Path("large.lan"));
    QVERIFY(large.open(QIODevice::WriteOnly));
    // Resizing sets the length without writing 64 MiB of data. One byte over the limit is the
    // smallest file that has to be refused.
    QVERIFY(large.resize((qint64(64) << 20) + 1));
    large.close();
    const QString file = path.startsWith(u'/') ? path : Path(path);
    message.replace("%1", file);

    // Yes to the question: the Destination is tried as well, and fails alike.
    m_dialogs.answers = {true};
    Drop(PaneNamed(pane), *FileData({QUrl::fromLocalFile(file)}));
    Settle();
    // A Source that failed to load still brings the question, and the Yes then tries the same file
    // for the Destination, so the message stands on both sides of the question. A drop on the
    // Destination asks nothing and fails once.
    const QStringList log = pane == u"rtbS" ? QStringList{message, FillQuestion, message}
                                            : QStringList{message};
    QCOMPARE(m_dialogs.log, log);
    QCOMPARE(m_window->rtbS->Text(), "source");
    QCOMPARE(m_window->rtbD->Text(), "destination");
}

void tst_FileDrop::fileOpensOnlyOnceTheDropHasEnded()
{
    // The dragging program waits for the drop to end: the question must not
    // keep it waiting.
    const auto data = FileData({QUrl::fromLocalFile(Path("de.lan"))});
    Drop(m_window->rtbS, *data);
    // Drop has returned and the load is still queued, so neither a question nor a new text may be
    // there before Settle.
    QCOMPARE(m_dialogs.log, QStringList{});
    QCOMPARE(m_window->rtbS->Text(), "source");
    Settle();
    QCOMPARE(m_dialogs.log, QStringList{FillQuestion});
    QCOMPARE(m_window->rtbS->Text(), Loaded);
}

void tst_FileDrop::draggedFilesShowACopy_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<int>("actions");

    const int all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QTest::newRow("Source, all actions offered") << "rtbS" << all;
    QTest::newRow("Destination, all actions offered") << "rtbD" << all;
    QTest::newRow("Destination, copy or move") << "rtbD" << int(Qt::CopyAction | Qt::MoveAction);
    QTest::newRow("Destination, copy only") << "rtbD" << int(Qt::CopyAction);
}

void tst_FileDrop::draggedFilesShowACopy()
{
    QFETCH(QString, pane);
    QFETCH(int, actions);

    // The events are sent here one by one instead of through Drop, which returns only the answer
    // to the last of them, while the answers to the enter and to the moves are what the pointer
    // shows during the drag.
    QWidget *viewport = PaneNamed(pane)->Widget()->viewport();
    const auto data = FileData({QUrl::fromLocalFile(Path("de.lan"))});
    const QPoint at = viewport->rect().center();
    const Qt::DropActions offered(actions);
    // A file manager proposes a move within one disk, where it may; the pane
    // answers with a copy, so that the file stays where it was.
    const Qt::DropAction proposed = offered & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction;
    Proposing<QDragEnterEvent> enter(proposed, at, offered, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Makes sure that the move really is proposed before the pane sees the event; without it the
    // copy found afterwards could be the event's own default.
    QCOMPARE(enter.dropAction(), proposed);
    QCoreApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    // The middle, a point by the top left corner and the last point at the bottom right: the
    // answer must not depend on whether there is text under the pointer. Each point needs a new
    // event, because the handler changes the one it gets.
    for (const QPoint point : {at, QPoint(1, 1), viewport->rect().bottomRight()}) {
        Proposing<QDragMoveEvent> move(proposed, point, offered, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QVERIFY(move.isAccepted());
        QCOMPARE(move.dropAction(), Qt::CopyAction);
    }
    Proposing<QDropEvent> drop(proposed, QPointF(at), offered, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    Settle();
    QCOMPARE(PaneNamed(pane)->Text(), Loaded);
    // The dragged file is still there, as it was.
    QVERIFY(QFile::exists(Path("de.lan")));
}

void tst_FileDrop::dragThatOffersNoCopyIsRefused()
{
    // Taking a move would tell the dragging program to delete the file.
    const auto data = FileData({QUrl::fromLocalFile(Path("de.lan"))});
    for (Qt::DropActions offered : {Qt::DropActions(Qt::MoveAction), Qt::DropActions(Qt::LinkAction)}) {
        QWidget *viewport = m_window->rtbD->Widget()->viewport();
        QDragEnterEvent enter(viewport->rect().center(), offered, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QVERIFY(!enter.isAccepted());
        QCOMPARE(Drop(m_window->rtbD, *data, offered), Qt::IgnoreAction);
    }
    // Run after both refusals, so that a load queued in spite of either of them would show in the
    // log or in the text.
    Settle();
    QCOMPARE(m_dialogs.log, QStringList{});
    QCOMPARE(m_window->rtbD->Text(), "destination");
}

void tst_FileDrop::droppedTextIsInserted_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("text");

    QTest::newRow("Source: a word") << "rtbS" << "word";
    QTest::newRow("Destination: a word") << "rtbD" << "word";
    QTest::newRow("Destination: text that reads like an address")
        << "rtbD" << "file:///tmp/de.lan";
}

void tst_FileDrop::droppedTextIsInserted()
{
    QFETCH(QString, pane);
    QFETCH(QString, text);

    PaneBox *box = PaneNamed(pane);
    box->SetText("one\rtwo");
    // Right after "one", where Qt's drop puts the text.
    QTextCursor cursor(box->Widget()->document());
    cursor.setPosition(3);
    // cursorRect() gives viewport coordinates, the same ones Drop expects.
    const QPoint at = box->Widget()->cursorRect(cursor).center();
    QCOMPARE(Drop(box, *TextData(text), Qt::CopyAction | Qt::MoveAction, at, Qt::CopyAction), Qt::CopyAction);
    Settle();
    // The text goes in ahead of the \r that ends the first line, so both lines stay and only the
    // first one grows.
    QCOMPARE(box->Text(), "one" + text + "\rtwo");
    QCOMPARE(m_dialogs.log, QStringList{});
}

void tst_FileDrop::droppedFileIsOneUndoStep_data()
{
    QTest::addColumn<QString>("pane");
    QTest::newRow("Source") << "rtbS";
    QTest::newRow("Destination") << "rtbD";
}

void tst_FileDrop::droppedFileIsOneUndoStep()
{
    QFETCH(QString, pane);
    PaneBox *box = PaneNamed(pane);
    QPlainTextEdit *edit = box->Widget();
    const QString before = box->Text();
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    // The typed character is an undo step of its own, made before the drop. It shows later whether
    // the load kept the earlier undo history.
    QTest::keyClicks(edit, "!");
    m_dialogs.answers = {false};
    QCOMPARE(Drop(box, *FileData({QUrl::fromLocalFile(Path("de.lan"))})), Qt::CopyAction);
    Settle();
    QCOMPARE(box->Text(), Loaded);
    QCOMPARE(box->SelStart(), 0);
    // The first undo must bring back the whole text, the typed `!` included. A load that cleared
    // and then inserted as two steps would stop at an empty pane, and one that reset the history
    // would have nothing to undo. The second undo takes back the typing.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->Text(), before + "!");
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->Text(), before);
}

void tst_FileDrop::droppedTextBringsNoLineSeparator()
{
    PaneBox *box = m_window->rtbD;
    box->SetText("one\rtwo");
    QTextCursor cursor(box->Widget()->document());
    cursor.setPosition(3);
    const QPoint at = box->Widget()->cursorRect(cursor).center();
    // U+2028 breaks a line inside a text block without starting a new one, so left as it is it
    // would hide a line from everything that counts blocks.
    const QString dragged = QStringLiteral(";A;x\u2028;B;y\u2029");
    QCOMPARE(Drop(box, *TextData(dragged), Qt::CopyAction | Qt::MoveAction, at, Qt::CopyAction), Qt::CopyAction);
    Settle();
    // Both separators have become \r, and the \r that followed `one` is still there. That makes
    // four blocks: `one;A;x`, `;B;y`, an empty one and `two`.
    QCOMPARE(box->Text(), "one;A;x\r;B;y\r\rtwo");
    QCOMPARE(box->Widget()->document()->blockCount(), 4);
}

// The class with Q_OBJECT is declared in this .cpp, so moc's output has to be included after it.
QTEST_MAIN(tst_FileDrop)
#include "tst_filedrop.moc"
