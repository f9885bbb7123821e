// The toolbar's commands and the example insertion, on the real window with
// real files; the questions and file dialogs are answered by the test.

#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_files.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/picturebox.h"
#include "window/textbox.h"
#include "window/toolbarbox.h"

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

namespace {

// Has to equal the text txtExample holds when the window opens; exampleInsertion compares the two
// directly.
const QString Example = QStringLiteral(";Test.Info;You can read me;Location = start");
// The question texts are matched whole against entries in the dialogs' log, so the "ask: " prefix
// and the spelling here have to agree with what the window asks, letter for letter.
const QString ClearQuestion = QStringLiteral("ask: Are you shure to clear the Destination text?");
const QString FillQuestion =
    QStringLiteral("ask: Would you like to fill the destination textbox with the source text too?");
const QString OverwriteQuestion = QStringLiteral("ask: File already exist! Overwrite?");

// Presses the button through its widget, so a test takes the same route as a user's click and not
// a direct call to ButtonClick. On a missing button QVERIFY2 records the failure under the key's
// name and leaves this helper.
void Click(frmLanguage &window, const QString &key)
{
    ToolbarButton *button = window.Toolbar->Buttons(key);
    QVERIFY2(button && button->Widget(), qPrintable(key));
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
}

} // namespace

// Drives the window by mouse and key events and checks three things afterwards: the texts of the
// two panes, the bytes on disk and the log of dialogs. Before a click, a test queues file names in
// m_dialogs.choices and replies in m_dialogs.answers; the log then shows which dialogs came and in
// which order, so an unexpected question fails the comparison. Qt Test calls init and cleanup
// around each test and each data row, which gives every row a new window and folder. A slot ending
// in _data runs before init, so its rows can't use Path and carry bare file names.
class tst_Commands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newDestination_data();
    void newDestination();
    void openSource_data();
    void openSource();
    void openSourceThatCannotBeRead_data();
    void openSourceThatCannotBeRead();
    void openDestination();
    void utf8FileIsSaidOnce_data();
    void utf8FileIsSaidOnce();
    void busyCursorWhileALargeFileLoads_data();
    void busyCursorWhileALargeFileLoads();
    void cancelledDialogEndsTheCommand_data();
    void cancelledDialogEndsTheCommand();
    void dialogsOfferTheNameLastChosenInThem();
    void saveDestination_data();
    void saveDestination();
    void helpShowsAndHidesTheStrip();
    void buttonsWithoutCommand_data();
    void buttonsWithoutCommand();
    void exampleInsertion_data();
    void exampleInsertion();
    void exampleInsertionTakesWhatTheLineHolds();
    void insertedExampleIsSavedWithThePanesLineEnd();
    void wholeTextCommandsAreOneUndoStep_data();
    void wholeTextCommandsAreOneUndoStep();
    void undoneLoadCanBeRedone();
    void exampleInsertionKeepsTheView();

private:
    // Needs m_dir, so it can be called only between init and cleanup.
    QString Path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<TestFolder> m_dir;
    // Declared before m_window, which is given its address: members are destroyed in reverse
    // order, so the dialogs outlive the window.
    ScriptedDialogs m_dialogs;
    std::unique_ptr<frmLanguage> m_window;
};

// Builds the state each test starts from: the locale, an empty folder, dialogs with nothing
// queued, a shown window and the file de.lan.
void tst_Commands::init()
{
    // Set again for each row because utf8FileIsSaidOnce changes it for the whole process. The
    // tests that name a code page expect windows-1252 under this locale.
    qputenv("LC_ALL", "C.UTF-8");
    m_dir = std::make_unique<TestFolder>();
    QVERIFY(m_dir->isValid());
    // Drops the log, choices and answers of the row before. The object is assigned in place, so
    // its address stays valid for the window created next.
    m_dialogs = ScriptedDialogs();
    m_window = std::make_unique<frmLanguage>(&m_dialogs);
    m_window->show();
    // The tests send mouse events to widgets, so they wait until the window is really on the
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Two lines with CR LF, which a pane shows as ";A;a\r;B;b\r". It also serves as the existing
    // file in the overwrite rows.
    WriteBytes(Path("de.lan"), ";A;a\r\n;B;b\r\n");
}

// The window goes first, while the folder it worked with still exists.
void tst_Commands::cleanup()
{
    m_window.reset();
    m_dir.reset();
}

void tst_Commands::newDestination_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("after");

    // The empty log is the real check here: clearing an empty pane must not bring up the question.
    QTest::newRow("empty pane: nothing asked") << "" << QList<bool>{} << QStringList{} << "";
    QTest::newRow("No keeps the text") << "A\rB" << QList<bool>{false} << QStringList{ClearQuestion}
                                       << "A\rB";
    QTest::newRow("Yes clears") << "A\rB" << QList<bool>{true} << QStringList{ClearQuestion} << "";
}

// The Source holds a text of its own to show that the command touches only the Destination,
// whichever way the question is answered.
void tst_Commands::newDestination()
{
    QFETCH(QString, text);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, log);
    QFETCH(QString, after);

    m_window->rtbD->SetText(text);
    m_window->rtbS->SetText("source");
    m_dialogs.answers = answers;
    Click(*m_window, "new_destination");
    QCOMPARE(m_dialogs.log, log);
    QCOMPARE(m_window->rtbD->Text(), after);
    QCOMPARE(m_window->rtbS->Text(), "source");
}

void tst_Commands::openSource_data()
{
    QTest::addColumn<bool>("fill");
    QTest::addColumn<QString>("destination");

    QTest::newRow("Yes fills the Destination too") << true << ";A;a\r;B;b\r";
    QTest::newRow("No changes only the Source") << false << "old";
}

// The open dialog comes first, then the question about filling the Destination. Both panes start
// as "old", so the No row can tell an untouched pane from a filled one.
void tst_Commands::openSource()
{
    QFETCH(bool, fill);
    QFETCH(QString, destination);

    m_window->rtbS->SetText("old");
    m_window->rtbD->SetText("old");
    m_dialogs.choices = {Path("de.lan")};
    m_dialogs.answers = {fill};
    Click(*m_window, "open_source");
    QCOMPARE(m_dialogs.log, (QStringList{"open from \"\"", FillQuestion}));
    QCOMPARE(m_window->rtbS->Text(), ";A;a\r;B;b\r");
    QCOMPARE(m_window->rtbD->Text(), destination);
    QCOMPARE(m_window->cmdlgS.FileName, Path("de.lan"));
    // Filling the Destination doesn't hand the file's name to cmdlgD, so even after a Yes the
    // Destination's dialogs have no name to offer.
    QCOMPARE(m_window->cmdlgD.FileName, QString());
}

void tst_Commands::openSourceThatCannotBeRead_data()
{
    QTest::addColumn<bool>("fill");
    QTest::addColumn<QStringList>("log");

    // On Linux this file can be opened, but reading it from the start fails because nothing is
    // mapped at address 0. That reaches the read error and not the failure to open.
    const QString failure = "message: Cannot read /proc/self/mem: Input/output error";
    // The question follows even after the failed read. A Yes reads the file again for the
    // Destination, so the same message appears a second time.
    QTest::newRow("Yes tries again for the Destination")
        << true << QStringList{"open from \"\"", failure, FillQuestion, failure};
    QTest::newRow("No") << false << QStringList{"open from \"\"", failure, FillQuestion};
}

// A failed load must leave both panes as they were, also when the second read fails.
void tst_Commands::openSourceThatCannotBeRead()
{
    QFETCH(bool, fill);
    QFETCH(QStringList, log);

    m_window->rtbS->SetText("source");
    m_window->rtbD->SetText("destination");
    m_dialogs.choices = {"/proc/self/mem"}; // a read error stops root too
    m_dialogs.answers = {fill};
    Click(*m_window, "open_source");
    QCOMPARE(m_dialogs.log, log);
    QCOMPARE(m_window->rtbS->Text(), "source");
    QCOMPARE(m_window->rtbD->Text(), "destination");
}

// Unlike open_source, this command asks nothing after the dialog, and the chosen name goes to
// cmdlgD.
void tst_Commands::openDestination()
{
    m_window->rtbS->SetText("source");
    m_dialogs.choices = {Path("de.lan")};
    Click(*m_window, "open_destination");
    QCOMPARE(m_dialogs.log, QStringList{"open from \"\""});
    QCOMPARE(m_window->rtbD->Text(), ";A;a\r;B;b\r");
    QCOMPARE(m_window->rtbS->Text(), "source");
    QCOMPARE(m_window->cmdlgD.FileName, Path("de.lan"));
}

void tst_Commands::utf8FileIsSaidOnce_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("text"); // as the pane shows it

    // Builds the expected log entry for a code page. arg() replaces both places marked %1, so the
    // name is passed once.
    const auto said = [](const char *codePage) {
        return QStringLiteral("message: This file looks like UTF-8 text. It is read in the code page %1, as every "
                              "language file is: its accented letters show as two characters, and letters typed "
                              "into it are saved in %1.")
            .arg(QLatin1StringView(codePage));
    };
    const QByteArray utf8(";Vol;Lautst\xC3\xA4rke;Menu\r\n;Ok;OK;\r\n");
    const QString open = "open from \"\"";
    QTest::newRow("Destination") << QByteArray("C.UTF-8") << "open_destination" << utf8
                                 << QStringList{open, said("windows-1252")}
                                 << u";Vol;Lautst\u00C3\u00A4rke;Menu\r;Ok;OK;\r"_qs;
    // Once, though filling the Destination reads the file a second time.
    QTest::newRow("Source, then filled") << QByteArray("C.UTF-8") << "open_source" << utf8
                                         << QStringList{open, said("windows-1252"), FillQuestion}
                                         << u";Vol;Lautst\u00C3\u00A4rke;Menu\r;Ok;OK;\r"_qs;
    QTest::newRow("the code page's name") << QByteArray("ru_RU.UTF-8") << "open_destination"
                                          << QByteArray(";K;\xD0\x9E\xD0\xBA;\r\n")
                                          << QStringList{open, said("windows-1251")}
                                          << u";K;\u0420\u045B\u0420\u0454;\r"_qs;
    // ASCII bytes mean the same in UTF-8 and in the code page, so there is nothing to warn about.
    QTest::newRow("pure ASCII: nothing said") << QByteArray("C.UTF-8") << "open_destination"
                                              << QByteArray(";Ok;OK;\r\n") << QStringList{open}
                                              << u";Ok;OK;\r"_qs;
    // A single E4 followed by "r" is not valid UTF-8, since E4 must be followed by continuation
    // bytes. The text is therefore taken as code page text, and the letter shows as one character.
    QTest::newRow("code page text: nothing said")
        << QByteArray("C.UTF-8") << "open_source" << QByteArray(";Vol;Lautst\xE4rke;\r\n")
        << QStringList{open, FillQuestion} << u";Vol;Lautst\u00E4rke;\r"_qs;
}

// Loads the bytes, checks the message and the pane, and for the Destination saves the pane again
// to show that reading in the code page loses nothing.
void tst_Commands::utf8FileIsSaidOnce()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, command);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, log);
    QFETCH(QString, text);

    // The window already exists from init, so the windows-1251 row passes only if the code page
    // follows the locale as it is set now, not as it was when the window was made.
    qputenv("LC_ALL", locale);
    WriteBytes(Path("file.lan"), bytes);
    m_dialogs.choices = {Path("file.lan")};
    Click(*m_window, command);
    QCOMPARE(m_dialogs.log, log);
    // Read in the code page all the same, byte for byte.
    PaneBox *pane = command == u"open_source" ? m_window->rtbS : m_window->rtbD;
    QCOMPARE(pane->Text(), text);
    // Saved as it came, in the pane's line ends (CR, CR LF after the last line).
    m_dialogs.log.clear();
    // Queued for the save that follows; the log was emptied so that it holds only what the save
    // brings up.
    m_dialogs.choices = {Path("saved.lan")};
    if (command == u"open_destination") {
        Click(*m_window, "save_destination");
        // Works out the expected file from the input, which has to end in CR LF. For ";Ok;OK;\r\n"
        // the replacement gives ";Ok;OK;\r", chop removes the CR, and the CR LF added in the
        // comparison restores the input. In a text of two lines the first keeps a bare CR.
        QByteArray saved = bytes;
        saved.replace("\r\n", "\r");
        saved.chop(1);
        QCOMPARE(ReadFile(Path("saved.lan")), saved + "\r\n");
        QCOMPARE(m_dialogs.log, QStringList{"save from \"" + Path("file.lan") + "\""});
    }
}

void tst_Commands::busyCursorWhileALargeFileLoads_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<int>("shapeWhileLoading");   // -1: no cursor of the application's own

    // The two rows around 1 << 20 = 1048576 bytes pin the limit: a file of exactly that size
    // already gets the wait cursor.
    QTest::newRow("1 MiB less a byte: the usual cursor") << qsizetype((1 << 20) - 1) << -1;
    QTest::newRow("1 MiB: the wait cursor") << qsizetype(1 << 20) << int(Qt::WaitCursor);
    QTest::newRow("3 MiB: the wait cursor") << qsizetype(3 << 20) << int(Qt::WaitCursor);
}

void tst_Commands::busyCursorWhileALargeFileLoads()
{
    QFETCH(qsizetype, size);
    QFETCH(int, shapeWhileLoading);

    // The repeated line is 11 bytes long. One repetition more than size / 11 gives at least size
    // bytes, and left() cuts them to the exact size: 1048576 bytes are 95325 whole lines and one
    // ";".
    WriteBytes(Path("large.lan"), QByteArray(";Key;Text\r\n").repeated(size / 11 + 1).left(size));
    // The pane's text changes while the load runs, inside the command.
    QList<int> shapes;
    // The command has finished by the time Click returns, so the cursor is sampled from inside the
    // load, at each change of the pane's text.
    connect(m_window->rtbD->Widget(), &QPlainTextEdit::textChanged, this, [&shapes] {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        shapes << (cursor ? int(cursor->shape()) : -1);
    });
    m_dialogs.choices = {Path("large.lan")};
    Click(*m_window, "open_destination");
    QCOMPARE(m_dialogs.log, QStringList{"open from \"\""});
    // Each whole line loses one byte. For 1048575 bytes that is 95325 lines, so the pane holds
    // 953250 characters.
    QCOMPARE(m_window->rtbD->Text().size(), size - size / 11);   // CR LF became CR
    // Without a recorded shape the loop below would compare nothing and the test would pass.
    QVERIFY(!shapes.isEmpty());
    for (int shape : std::as_const(shapes))
        QCOMPARE(shape, shapeWhileLoading);
    // An override cursor belongs to the whole application, so one left behind would still show
    // after the load and in later tests.
    QVERIFY2(!QGuiApplication::overrideCursor(), "the busy cursor stayed after the load");
}

void tst_Commands::cancelledDialogEndsTheCommand_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("dialog");

    QTest::newRow("open_source") << "open_source" << "open";
    QTest::newRow("open_destination") << "open_destination" << "open";
    QTest::newRow("save_destination") << "save_destination" << "save";
}

// After a cancel the log must end with the dialog itself: no question, no message. Both panes, the
// file on disk and the names held by the two dialogs have to stay as they were.
void tst_Commands::cancelledDialogEndsTheCommand()
{
    QFETCH(QString, key);
    QFETCH(QString, dialog);

    // The dialogs still hold a name that names an existing file: a cancel
    // must not go on with it.
    m_window->cmdlgS.FileName = Path("de.lan");
    m_window->cmdlgD.FileName = Path("de.lan");
    m_window->rtbS->SetText("source");
    m_window->rtbD->SetText("destination");
    m_dialogs.choices = {QString()};
    Click(*m_window, key);
    QCOMPARE(m_dialogs.log, QStringList{dialog + " from \"" + Path("de.lan") + "\""});
    QCOMPARE(m_window->rtbS->Text(), "source");
    QCOMPARE(m_window->rtbD->Text(), "destination");
    QCOMPARE(ReadFile(Path("de.lan")), QByteArray(";A;a\r\n;B;b\r\n"));
    QCOMPARE(m_window->cmdlgS.FileName, Path("de.lan"));
    QCOMPARE(m_window->cmdlgD.FileName, Path("de.lan"));
}

// Follows the offered names through five commands. cmdlgS goes from no name to de.lan; cmdlgD goes
// from no name to fr.lan by opening and to saved.lan by saving, and the next save offers that last
// one.
void tst_Commands::dialogsOfferTheNameLastChosenInThem()
{
    WriteBytes(Path("fr.lan"), ";A;fr\r\n");
    // Each dialog takes the next name in this order, so the four names serve the first four clicks
    // and the fifth finds none.
    m_dialogs.choices = {Path("de.lan"), Path("fr.lan"), Path("saved.lan"), Path("de.lan")};
    m_dialogs.answers = {false};
    Click(*m_window, "open_source");
    Click(*m_window, "open_destination");
    Click(*m_window, "save_destination");
    Click(*m_window, "open_source");
    Click(*m_window, "save_destination"); // cancelled: no choices left

    QCOMPARE(m_dialogs.log, (QStringList{
                                "open from \"\"",
                                FillQuestion,
                                "open from \"\"",                           // cmdlgD has no name yet
                                "save from \"" + Path("fr.lan") + "\"",     // cmdlgD serves both
                                "open from \"" + Path("de.lan") + "\"",     // cmdlgS kept its own
                                FillQuestion,
                                "save from \"" + Path("saved.lan") + "\"",
                            }));
    // saved.lan was written before the second open_source, so it holds what came from fr.lan,
    // whatever becomes of the second fill question.
    QCOMPARE(ReadFile(Path("saved.lan")), QByteArray(";A;fr\r\n"));
}

// The names are relative to the test's folder, and %1 in an expected message stands for the full
// path, which is known only when the test runs.
void tst_Commands::saveDestination_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QByteArray>("bytes");

    const QString dialog = "save from \"\"";
    // Line ends inside the text are written as the pane holds them, as CR; only the end of the
    // file gets CR LF.
    QTest::newRow("new file: nothing asked")
        << "new.lan" << "A\rB" << QList<bool>{} << QStringList{dialog} << QByteArray("A\rB\r\n");
    // Even an empty text is written as one line end, so the file is never left without bytes.
    QTest::newRow("empty pane") << "new.lan" << "" << QList<bool>{} << QStringList{dialog}
                                << QByteArray("\r\n");
    // The old 12 bytes are replaced as a whole by the 3 new ones; nothing of the longer text may
    // remain behind them.
    QTest::newRow("existing file, Yes") << "de.lan" << "A" << QList<bool>{true}
                                        << QStringList{dialog, OverwriteQuestion} << QByteArray("A\r\n");
    QTest::newRow("existing file, No") << "de.lan" << "A" << QList<bool>{false}
                                       << QStringList{dialog, OverwriteQuestion}
                                       << QByteArray(";A;a\r\n;B;b\r\n");
    // The directory of this name exists, yet no overwrite question is asked; the save fails and
    // only the message appears.
    QTest::newRow("directory: the failure is shown")
        << "folder.lan" << "A" << QList<bool>{} << QStringList{dialog, "message: Cannot save %1: Is a directory"}
        << QByteArray();
    // Refused before the overwrite question: a Yes is never followed by a No.
    QTest::newRow("character the code page lacks: shown, nothing asked or written")
        << "de.lan" << u"A\r\u0100"_qs << QList<bool>{true}
        << QStringList{dialog,
                       "message: Cannot save %1: The character \"\u0100\" (U+0100) in line 2, column 1 is not "
                       "in the code page windows-1252"}
        << QByteArray(";A;a\r\n;B;b\r\n");
    // The euro sign is part of windows-1252, so the check passes over it and reports the third
    // character. Lines and columns count from 1.
    QTest::newRow("character the code page lacks, new file: shown, nothing written")
        << "new.lan" << u"\u20AC \u0100"_qs << QList<bool>{}
        << QStringList{dialog,
                       "message: Cannot save %1: The character \"\u0100\" (U+0100) in line 1, column 3 is not "
                       "in the code page windows-1252"}
        << QByteArray();
}

void tst_Commands::saveDestination()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, log);
    QFETCH(QByteArray, bytes);

    // Made for every row, though only the row that saves to folder.lan meets it.
    QVERIFY(QDir(m_dir->path()).mkdir("folder.lan"));
    const QString path = Path(name);
    m_window->rtbD->SetText(text);
    m_dialogs.choices = {path};
    m_dialogs.answers = answers;
    Click(*m_window, "save_destination");
    // Puts the real path into the expected messages; entries without %1 stay unchanged.
    for (QString &entry : log)
        entry.replace("%1", path);
    QCOMPARE(m_dialogs.log, log);
    QCOMPARE(ReadFile(path), bytes);
    // Saving never changes the pane, whether it succeeds, is answered No or is refused.
    QCOMPARE(m_window->rtbD->Text(), text);
}

// The help button works as a switch: the first click shows picture and example line and pushes the
// panes down, the second takes all of it back.
void tst_Commands::helpShowsAndHidesTheStrip()
{
    frmLanguage &window = *m_window;
    ToolbarButton *help = window.Toolbar->Buttons("help");
    const float paneTopWithout = window.rtbS->Top();
    QCOMPARE(paneTopWithout, window.Toolbar->Height() + 100);

    Click(window, "help");
    QVERIFY(help->Value() != 0);
    QVERIFY(window.picExample->Visible());
    QVERIFY(window.txtExample->Visible());
    // Visible() is the box's own property, while isVisible() is Qt's and is true only if the
    // parents are shown as well, so this checks what is really on the screen.
    QVERIFY(window.picExample->isVisible());
    // The panes move down by the picture's height rounded to whole pixels; an unrounded height
    // could miss the comparison.
    QCOMPARE(window.rtbS->Top(), paneTopWithout + qRound(window.picExample->Height()));

    Click(window, "help");
    QCOMPARE(help->Value(), 0);
    QVERIFY(!window.picExample->Visible());
    QVERIFY(!window.txtExample->Visible());
    QCOMPARE(window.rtbS->Top(), paneTopWithout);
    QCOMPARE(m_dialogs.log, QStringList());
}

void tst_Commands::buttonsWithoutCommand_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("color") << "color";
    QTest::newRow("auto_select") << "auto_select";
}

// These buttons must do nothing: no dialog, no change in the panes, no help strip.
void tst_Commands::buttonsWithoutCommand()
{
    QFETCH(QString, key);
    m_window->rtbS->SetText("source");
    m_window->rtbD->SetText("destination");
    ToolbarButton *button = m_window->Toolbar->Buttons(key);
    QVERIFY(button);
    // The handler is called directly because such a button may have no widget to click; where it
    // has one, the click is tried as well.
    m_window->ButtonClick(button);
    if (button->Widget())
        QTest::mouseClick(button->Widget(), Qt::LeftButton);
    QCOMPARE(m_dialogs.log, QStringList());
    QCOMPARE(m_window->rtbS->Text(), "source");
    QCOMPARE(m_window->rtbD->Text(), "destination");
    QVERIFY(!m_window->picExample->Visible());
}

// The insertion only appends the line and a line end, never one in front. A last line without line
// end therefore grows: "X" becomes "X" followed by the example.
void tst_Commands::exampleInsertion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("after");

    // The pane keeps the CR LF that the insertion appends as one line end, CR.
    QTest::newRow("empty pane") << "" << 1 << Example + "\r";
    QTest::newRow("twice") << "" << 2 << Example + "\r" + Example + "\r";
    QTest::newRow("joined to a last line without line end") << "X" << 1 << "X" + Example + "\r";
    QTest::newRow("after a line end: a line of its own") << ";A;a\r" << 1 << ";A;a\r" + Example + "\r";
}

void tst_Commands::exampleInsertion()
{
    QFETCH(QString, text);
    QFETCH(int, clicks);
    QFETCH(QString, after);

    // The strip is hidden at first, so the example line has to be shown before it can be
    // double-clicked.
    Click(*m_window, "help");
    m_window->rtbD->SetText(text);
    for (int i = 0; i < clicks; ++i)
        QTest::mouseDClick(m_window->txtExample, Qt::LeftButton);
    QCOMPARE(m_window->rtbD->Text(), after);
    // The double click only copies the line; its text stays for the next insertion.
    QCOMPARE(m_window->txtExample->Text(), Example);
}

// The inserted text is read from the line at the moment of the double click, so what the user
// typed there goes in, not the example it started with.
void tst_Commands::exampleInsertionTakesWhatTheLineHolds()
{
    Click(*m_window, "help");
    TextBox *line = m_window->txtExample;
    line->setFocus();
    // With everything selected, the typed keys replace the example; otherwise they would be added
    // to it.
    line->selectAll();
    QTest::keyClicks(line, ";K;T;I");
    QTest::mouseDClick(line, Qt::LeftButton);
    QCOMPARE(m_window->rtbD->Text(), ";K;T;I\r");
}

// The pane already ends in the CR of the insertion. The save turns that one into CR LF and adds no
// empty line after it.
void tst_Commands::insertedExampleIsSavedWithThePanesLineEnd()
{
    Click(*m_window, "help");
    QTest::mouseDClick(m_window->txtExample, Qt::LeftButton);
    m_dialogs.choices = {Path("example.lan")};
    Click(*m_window, "save_destination");
    QCOMPARE(ReadFile(Path("example.lan")), Example.toLatin1() + "\r\n");
}

void tst_Commands::wholeTextCommandsAreOneUndoStep_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret");

    // The pane holds ";A;x\r;B;y" before, then "!" typed at its end.
    QTest::newRow("Clear, answered Yes") << "new_destination" << "" << 0;
    QTest::newRow("Open destination") << "open_destination" << ";A;a\r;B;b\r" << 0;
    QTest::newRow("the fill after Open source") << "open_source" << ";A;a\r;B;b\r" << 0;
    // The text before has 10 characters: 4, the CR, 4 more and the typed "!". The caret ends up
    // behind the example and in front of the line end that follows it.
    QTest::newRow("the example line") << "example" << ";A;x\r;B;y!" + Example + "\r" << 10 + int(Example.size());
}

// Each command replaces or extends the text in a single undo step, on top of what the user typed
// before. One Ctrl+Z has to bring back the whole text with the "!", the next one takes away the
// "!".
void tst_Commands::wholeTextCommandsAreOneUndoStep()
{
    QFETCH(QString, command);
    QFETCH(QString, after);
    QFETCH(int, caret);

    PaneBox *pane = m_window->rtbD;
    QPlainTextEdit *edit = pane->Widget();
    pane->SetText(";A;x\r;B;y");
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, "!");
    // Queued for all rows alike: the two open commands use the file name, and the Yes answers the
    // clear and the fill question.
    m_dialogs.choices = {Path("de.lan")};
    m_dialogs.answers = {true};
    if (command == u"example") {
        Click(*m_window, "help");
        QTest::mouseDClick(m_window->txtExample, Qt::LeftButton);
    } else {
        Click(*m_window, command);
    }
    QCOMPARE(pane->Text(), after);
    QCOMPARE(pane->SelStart(), caret);
    QCOMPARE(pane->SelLength(), 0);

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pane->Text(), ";A;x\r;B;y!");
    // The history before the command stays.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pane->Text(), ";A;x\r;B;y");
    // SetText itself leaves no undo step, so after the two undos the history is at its start.
    QVERIFY(!edit->document()->isUndoAvailable());
}

// Two loads in a row are two steps, undone back to the empty pane and then redone. The second file
// has more lines than the first and no line end after the last, so the redo must restore both the
// length and the open end exactly.
void tst_Commands::undoneLoadCanBeRedone()
{
    WriteBytes(Path("en.lan"), ";A;Open\r\n;B;Close\r\n;C;Save");
    PaneBox *pane = m_window->rtbD;
    QPlainTextEdit *edit = pane->Widget();
    m_dialogs.choices = {Path("de.lan"), Path("en.lan")};
    Click(*m_window, "open_destination");
    Click(*m_window, "open_destination");
    QCOMPARE(pane->Text(), ";A;Open\r;B;Close\r;C;Save");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pane->Text(), ";A;a\r;B;b\r");
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pane->Text(), "");
    // The two redos must bring back the second load, not just the first.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pane->Text(), ";A;Open\r;B;Close\r;C;Save");
}

// With 300 lines the text is far longer than the pane is high, so the appended lines are visible
// only if the insertion leaves the view at the end.
void tst_Commands::exampleInsertionKeepsTheView()
{
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral(";K%1;Text %1").arg(i);
    PaneBox *pane = m_window->rtbD;
    QPlainTextEdit *edit = pane->Widget();
    pane->SetText(lines.join(u'\r') + u'\r');
    Click(*m_window, "help");
    QTest::mouseDClick(m_window->txtExample, Qt::LeftButton);
    QTest::mouseDClick(m_window->txtExample, Qt::LeftButton);
    const QString text = pane->Text();
    QVERIFY(text.endsWith(Example + "\r" + Example + "\r"));
    // The caret stands before the final CR, at the end of the appended line and not on the empty
    // line after it.
    QCOMPARE(pane->SelStart(), text.size() - 1);
    // The end of the pane is shown, with the appended line in it.
    QVERIFY(edit->verticalScrollBar()->value() > 0);
    // A scrolled bar alone doesn't prove that the end is shown; the caret's rectangle has to lie
    // wholly inside the visible area.
    QVERIFY(edit->viewport()->rect().contains(edit->cursorRect()));
}

QTEST_MAIN(tst_Commands)
#include "tst_commands.moc"
