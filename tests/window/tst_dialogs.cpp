/*
 * Plays the user for the application's modal question, message and file dialogs, and checks how
 * they look and what the caller gets back. Each test queues its answer with WhenShown and then
 * makes the blocking QtDialogs call; the answer runs inside that dialog's event loop, closes it,
 * and the call's result and FileDialogState are checked after it returns. The answer has to be
 * queued before the call, or nothing would end the dialog's loop. The file dialog tests work on
 * real files in a TestFolder, and some reach into the dialog's child widgets by object name.
 */
#include "window/qtdialogs.h"

#include "tests/support/test_files.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `answer` on the modal dialog as soon as its event loop runs.
template <typename Dialog>
void WhenShown(std::function<void(Dialog *)> answer)
{
    // The zero timer fires once events are processed, which here is in the dialog's own loop.
    // `answer` is captured by copy because WhenShown has returned by then; the test's locals that
    // an answer holds by reference still live, as the test function is waiting in the dialog call.
    QTimer::singleShot(0, qApp, [answer] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        // A failed check marks the test as failed but returns from this lambda alone; the test
        // function goes on once the dialog call returns.
        QVERIFY(dialog);
        answer(dialog);
    });
}

} // namespace

// Qt Test runs initTestCase before the other slots, so the test folder is set before any dialog is
// made. A slot ending in _data supplies the rows for the slot of the same name.
class tst_Dialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void askLooksLikeTheApplicationsQuestion();
    void askAnswers_data();
    void askAnswers();
    void messageHasOnlyOk();
    void cancelledOpenKeepsTheName();
    void openOffersTheLastNameInItsFolder();
    void saveLeavesTheOverwriteQuestionToTheCaller();
    void typedNameOfNoFile_data();
    void typedNameOfNoFile();
    void filtersListTheirFiles_data();
    void filtersListTheirFiles();
};

void tst_Dialogs::initTestCase()
{
    // Qt's file dialog keeps its state in the user's QtProject.conf; here it
    // goes to a test folder of Qt's.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_Dialogs::askLooksLikeTheApplicationsQuestion()
{
    QtDialogs dialogs(FileFilter);
    WhenShown<QMessageBox>([](QMessageBox *box) {
        QCOMPARE(box->windowTitle(), QStringLiteral("VEK-5 Language"));
        QCOMPARE(box->text(), QStringLiteral("Are you shure to clear the Destination text?"));
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
        box->button(QMessageBox::Yes)->click();
    });
    QVERIFY(dialogs.Ask(nullptr, QStringLiteral("Are you shure to clear the Destination text?")));
}

void tst_Dialogs::askAnswers_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Return takes the default, Yes") << int(Qt::Key_Return) << true;
    // QMessageBox takes a button's mnemonic letter without Alt, so the Y and N rows rest on the
    // labels &Yes and &No.
    QTest::newRow("Y") << int(Qt::Key_Y) << true;
    QTest::newRow("N") << int(Qt::Key_N) << false;
    // With no Cancel button, QMessageBox by itself takes the single button of the No role as its
    // escape button.
    QTest::newRow("Escape is No") << int(Qt::Key_Escape) << false;
}

void tst_Dialogs::askAnswers()
{
    QFETCH(int, key);
    QFETCH(bool, yes);
    QtDialogs dialogs(FileFilter);
    WhenShown<QMessageBox>([key](QMessageBox *box) { QTest::keyClick(box, Qt::Key(key)); });
    QCOMPARE(dialogs.Ask(nullptr, QStringLiteral("Question?")), yes);
}

void tst_Dialogs::messageHasOnlyOk()
{
    QtDialogs dialogs(FileFilter);
    // The call below gives no result that is checked, so this flag is what proves that a box came
    // up and passed the checks.
    bool seen = false;
    WhenShown<QMessageBox>([&seen](QMessageBox *box) {
        QCOMPARE(box->windowTitle(), QStringLiteral("VEK-5 Language"));
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        seen = true;
        QTest::keyClick(box, Qt::Key_Return);
    });
    dialogs.ShowMessage(nullptr, QStringLiteral("Cannot read file"));
    QVERIFY(seen);
}

void tst_Dialogs::cancelledOpenKeepsTheName()
{
    QtDialogs dialogs(FileFilter);
    // The state starts with a name because an empty one could not tell a name that was kept from
    // one that was cleared.
    FileDialogState state{QStringLiteral("/nowhere/old.lan")};
    WhenShown<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    QVERIFY(!dialogs.ShowOpen(nullptr, state));
    QCOMPARE(state.FileName, QStringLiteral("/nowhere/old.lan"));
}

// Two rounds share one state. The first starts empty and picks first.lan by hand; the second
// accepts without touching anything, so its folder and selection can come only from the name the
// first round left in the state.
void tst_Dialogs::openOffersTheLastNameInItsFolder()
{
    const TestFolder dir;
    QVERIFY(dir.isValid());
    const QString first = dir.Write(QStringLiteral("first.lan"), "x\r\n");
    QVERIFY(!first.isEmpty());
    QtDialogs dialogs(FileFilter);
    FileDialogState state;

    WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        QCOMPARE(dialog->nameFilters(),
                 QStringList({"VEK Language (*.lan)", "All filese (*.*)"}));
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("VEK Language (*.lan)"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        dialog->setDirectory(dir.path());
        dialog->selectFile(QStringLiteral("first.lan"));
        // QFileDialog makes accept() protected while QDialog has it public, hence the cast; the
        // call is virtual and still runs the file dialog's own checks.
        static_cast<QDialog *>(dialog)->accept();   // as the Open or Save button does
    });
    QVERIFY(dialogs.ShowOpen(nullptr, state));
    QCOMPARE(state.FileName, first);

    WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        QCOMPARE(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
        QCOMPARE(dialog->selectedFiles(), QStringList{first});
        static_cast<QDialog *>(dialog)->accept();   // as the Open or Save button does
    });
    QVERIFY(dialogs.ShowOpen(nullptr, state));
    QCOMPARE(state.FileName, first);
}

void tst_Dialogs::saveLeavesTheOverwriteQuestionToTheCaller()
{
    const TestFolder dir;
    const QString existing = dir.Write(QStringLiteral("out.lan"), "x\r\n");
    QVERIFY(!existing.isEmpty());
    QtDialogs dialogs(FileFilter);
    // The state names a file that exists, so accepting without typing is the very case in which Qt
    // would otherwise ask about overwriting.
    FileDialogState state{existing};
    WhenShown<QFileDialog>([](QFileDialog *dialog) {
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        static_cast<QDialog *>(dialog)->accept();   // as the Open or Save button does
    });
    QVERIFY(dialogs.ShowSave(nullptr, state));
    QCOMPARE(state.FileName, existing);
}

void tst_Dialogs::typedNameOfNoFile_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QFileDialog::FileMode>("mode");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("Open: only an existing file") << true << QFileDialog::ExistingFile << false;
    QTest::newRow("Save: a new name") << false << QFileDialog::AnyFile << true;
}

void tst_Dialogs::typedNameOfNoFile()
{
    // The user types the name of a file that is not there and presses the
    // dialog's Open or Save button.
    QFETCH(bool, open);
    QFETCH(QFileDialog::FileMode, mode);
    QFETCH(bool, accepted);
    const TestFolder dir;
    QVERIFY(dir.isValid());
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("missing.lan"));
    QtDialogs dialogs(FileFilter);
    FileDialogState state;
    QString warning;
    bool stayedOpen = false;
    // Neither row expects Directory, so a dialog that was never shown fails the comparison of
    // modes.
    QFileDialog::FileMode shownMode = QFileDialog::Directory;

    WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        // Closed also when a check here fails, so that the test goes on.
        const auto close = qScopeGuard([dialog] {
            // An accepted dialog is already hidden. Rejecting it then would turn its result into
            // Rejected, and the Save row would get false; a refused one is still visible and needs
            // the reject to end its loop.
            if (dialog->isVisible())
                dialog->reject();
        });
        shownMode = dialog->fileMode();
        dialog->setDirectory(dir.path());
        // This is the object name in Qt's own widget dialog; a native dialog would have no such
        // child.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->clear();
        QTest::keyClicks(name, QStringLiteral("missing.lan"));
        // A refusal shows a warning, which the user closes.
        QTimer closeWarning;
        // The timer must be started before accept(), which on a refusal blocks in the warning's
        // own loop, where the timeout then closes the box. When the name is accepted no such loop
        // runs, and the timer goes with this lambda before it can fire.
        closeWarning.setSingleShot(true);
        QObject::connect(&closeWarning, &QTimer::timeout, [&warning] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                warning = box->text();
                box->accept();
            }
        });
        closeWarning.start(0);
        static_cast<QDialog *>(dialog)->accept();   // as the Open or Save button does
        // Read here, before the guard closes a dialog that refused the name.
        stayedOpen = dialog->isVisible();
    });
    const bool chosen = open ? dialogs.ShowOpen(nullptr, state) : dialogs.ShowSave(nullptr, state);
    QCOMPARE(shownMode, mode);
    QCOMPARE(chosen, accepted);
    QCOMPARE(stayedOpen, !accepted);
    QCOMPARE(state.FileName, accepted ? missing : QString());
    if (accepted)
        QVERIFY2(warning.isEmpty(), qPrintable(warning));
    else
        QVERIFY2(warning.contains(QStringLiteral("missing.lan")), qPrintable(warning));
    // Choosing a new name to save to must not create the file.
    QVERIFY(!QFileInfo::exists(missing));
}

void tst_Dialogs::filtersListTheirFiles_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("Open") << true;
    QTest::newRow("Save") << false;
}

void tst_Dialogs::filtersListTheirFiles()
{
    // The user picks each filter in the dialog's list of file types; the
    // files the dialog then lists are those of the filter, and "All filese"
    // lists every file, also one without a dot in its name. The name offered
    // stays as it is.
    QFETCH(bool, open);
    const TestFolder dir;
    QVERIFY(dir.isValid());
    for (const char *name : {"README", "de.lan", "notes.txt"})
        QVERIFY(!dir.Write(QString::fromLatin1(name), "x\r\n").isEmpty());
    QtDialogs dialogs(FileFilter);
    FileDialogState state{QDir(dir.path()).filePath(QStringLiteral("de.lan"))};
    const QStringList lanFiles{"de.lan"};
    // In the order of listed(): the sort is case-sensitive, so the capital R comes before d.
    // README has no dot, so it would be missing if "*.*" were matched as a literal wildcard.
    const QStringList allFiles{"README", "de.lan", "notes.txt"};
    bool checked = false;

    WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        // Each run ends in a reject, so both calls return false whether or not the checks passed;
        // `checked` tells the two apart.
        const auto close = qScopeGuard([dialog] { dialog->reject(); });
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(types && list && name);
        // Reads the rows under the view's root index, which are the entries of the folder shown
        // after filtering, and sorts them so that the view's order does not matter.
        const auto listed = [list] {
            QStringList names;
            const QAbstractItemModel *model = list->model();
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
                names << model->index(row, 0, list->rootIndex()).data().toString();
            names.sort();
            return names;
        };
        QStringList captions;
        for (int i = 0; i < types->count(); ++i)
            captions << types->itemText(i);
        QCOMPARE(captions, QStringList({"VEK Language (*.lan)", "All filese (*.*)"}));

        QCOMPARE(types->currentText(), QStringLiteral("VEK Language (*.lan)"));
        // Qt's file system model fills in the background, so the list is polled until it matches.
        QTRY_COMPARE(listed(), lanFiles);
        QCOMPARE(name->text(), QStringLiteral("de.lan"));
        // A key press makes the combo box emit activated, as a user's choice does; setCurrentIndex
        // would change the text without that signal.
        QTest::keyClick(types, Qt::Key_Down);
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("All filese (*.*)"));
        QCOMPARE(types->currentText(), QStringLiteral("All filese (*.*)"));
        QTRY_COMPARE(listed(), allFiles);
        QCOMPARE(name->text(), QStringLiteral("de.lan"));   // not "de.*"
        QTest::keyClick(types, Qt::Key_Up);
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("VEK Language (*.lan)"));
        QTRY_COMPARE(listed(), lanFiles);
        QCOMPARE(name->text(), QStringLiteral("de.lan"));
        checked = true;
    });
    QVERIFY(!(open ? dialogs.ShowOpen(nullptr, state) : dialogs.ShowSave(nullptr, state)));
    QVERIFY(checked);
}

QTEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
