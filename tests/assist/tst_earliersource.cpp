// The earlier Source in the real window with its aids: opened through its
// dialog, read as the Source is read, the Outdated marks it brings, settling
// a line by an edit or Keep, Forget, loads into either pane, and the work
// list's rows, check box and progress.

#include "analysis/outdated.h"
#include "assist/assists.h"
#include "assist/earliersource.h"
#include "assist/panemenu.h"
#include "assist/statusmarks.h"
#include "assist/worklist.h"
#include "files/languagefile.h"
#include "tests/support/aided_window.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_files.h"
#include "window/frmlanguage.h"
#include "window/translationsession.h"
#include "window/panebox.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTextBlock>

namespace {

// Lines written with '\n' between them, as the panes take them.
QString Panes(QString text)
{
    return text.replace(u'\n', u'\r');
}

const QString Earlier = QStringLiteral(";A;Open\n;B;Close\n;C;Quit;exits\n;D;Help");
const QString Source = QStringLiteral(";A;Open a file\n;B;Close all\n;C;Quit now;exits\n;D;Help");
const QString Destination = QStringLiteral(";A;Öffnen\n;B;Schließen\n;C;Beenden;exits\n;D;Hilfe");

// Each Open dialog chooses `dialogs.openPath`; every question is answered with No.
struct Window : AidedWindowWith<ScriptedDialogs> {
    TestFolder folder;

    Window(const QString &source = Source, const QString &destination = Destination)
        : AidedWindowWith({.source = Panes(source), .destination = Panes(destination)}, false)
    {
    }
    EarlierSourceCommands &Aid() const { return *assists->EarlierSourceAid(); }
    const TranslationStatuses &Statuses() const { return window.Session()->Statuses(); }
    TranslationStatus Status(qsizetype line) const { return Statuses().Status(Side::Destination, line); }
    qsizetype Outdated() const { return Statuses().Count(Side::Destination, TranslationStatus::Outdated); }
    QPlainTextEdit *Edit() const { return window.rtbD->Widget(); }
    QString File(const QString &name, const QByteArray &bytes) const { return folder.Write(name, bytes); }
    // The earlier Source chosen in its dialog, as a user opens it.
    bool OpenEarlier(const QString &text = Earlier)
    {
        dialogs.openPath = File(QStringLiteral("earlier.lan"), Panes(text).toLatin1());
        Aid().Choose();
        return Aid().Earlier() != nullptr;
    }
    // The texts of the Destination menu's items at the start of `line`.
    QStringList MenuAt(int line, QAction **keep = nullptr, QAction **forget = nullptr) const
    {
        const int position = Edit()->document()->findBlockByNumber(line).position();
        std::unique_ptr<QMenu> menu(assists->Menu(Side::Destination)->Build(position, QPoint(1, 1)));
        QStringList texts;
        for (QAction *action : menu->actions()) {
            texts << action->text();
            if (keep && action->text() == u"&Keep the translation")
                *keep = action;
            if (forget && action->text() == u"Forget the earlier Source")
                *forget = action;
        }
        if (keep && *keep)
            (*keep)->trigger();
        else if (forget && *forget)
            (*forget)->trigger();
        return texts;
    }
    // Types `text` at `column` of Destination line `line`.
    void TypeAt(int line, int column, const QString &text) const
    {
        Edit()->setFocus();
        window.rtbD->SetSelStart(Edit()->document()->findBlockByNumber(line).position() + column);
        QTest::keyClicks(Edit(), text);
    }
};

} // namespace

class tst_EarlierSource : public QObject
{
    Q_OBJECT

private slots:
    void theDialogOpensTheEarlierSource();
    void itIsReadAsTheSourceIs();
    void aFailedReadChangesNothing();
    void editingTheTextSettlesALine();
    void keepSettlesALine();
    void forgetEndsTheComparison();
    void loadingAnotherFileJudgesAnew_data();
    void loadingAnotherFileJudgesAnew();
    void theWorkListShowsOutdatedLines();
    void theEarlierTextsAreAMemory();
};

void tst_EarlierSource::theDialogOpensTheEarlierSource()
{
    Window w;
    QVERIFY(w.Ready());
    QCOMPARE(w.Outdated(), qsizetype(0));
    const QStringList items = w.MenuAt(0);
    QVERIFY(items.contains(QStringLiteral("Compare with an &earlier Source…")));
    QVERIFY(!items.contains(QStringLiteral("&Keep the translation")));
    QVERIFY(!items.contains(QStringLiteral("Forget the earlier Source")));

    // Cancelled, it changes nothing. It opens in the Source's folder, the
    // Source not chosen.
    w.window.cmdlgS.FileName = QStringLiteral("/translations/en/en.lan");
    w.Aid().Choose();
    QCOMPARE(w.dialogs.titles, QStringList{"Earlier Source"});
    QCOMPARE(w.dialogs.offered, QStringList{"/translations/en/"});
    QVERIFY(!w.Aid().Earlier());

    // The menu's item opens the same dialog.
    w.dialogs.openPath = w.File(QStringLiteral("earlier.lan"), Panes(Earlier).toLatin1());
    {
        const int position = w.Edit()->document()->findBlockByNumber(3).position();
        std::unique_ptr<QMenu> menu(w.assists->Menu(Side::Destination)->Build(position, QPoint(1, 1)));
        for (QAction *action : menu->actions()) {
            if (action->text() == u"Compare with an &earlier Source…")
                action->trigger();
        }
    }
    QCOMPARE(w.dialogs.titles, (QStringList{"Earlier Source", "Earlier Source"}));
    QCOMPARE(w.dialogs.offered.last(), QStringLiteral("/translations/en/"));
    QVERIFY(w.Aid().Earlier());
    QCOMPARE(w.Outdated(), qsizetype(3));
    QVERIFY(w.MenuAt(3).contains(QStringLiteral("Forget the earlier Source")));
    for (int line : {0, 1, 2})
        QCOMPARE(w.Status(line), TranslationStatus::Outdated);
    QCOMPARE(w.Status(3), TranslationStatus::None);
    QCOMPARE(w.window.Session()->Explanation(Side::Destination, 1),
             QStringLiteral("Outdated: The Source's text changed from “Close” to “Close all”"));
    QCOMPARE(w.Edit()->accessibleDescription(), QStringLiteral("3 outdated"));
    QCOMPARE(StatusMarks::ColourOf(TranslationStatus::Outdated), QColor(0x00, 0x72, 0xB2));
    // Ctrl+J goes from line 3 to the outdated line 0 and selects its text.
    w.TypeAt(3, 0, QString());
    QTest::keyClick(w.Edit(), Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(w.Edit()->textCursor().selectedText(), QStringLiteral("Öffnen"));
    // Nothing of it reaches the Source or the Destination.
    QCOMPARE(w.window.rtbS->Text(), Panes(Source));
    QCOMPARE(w.window.rtbD->Text(), Panes(Destination));

    // The same button in the work list.
    auto *button = w.assists->Work()->findChild<QAbstractButton *>(QStringLiteral("earlierSource"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Earlier Source…"));
    w.dialogs.openPath = w.File(QStringLiteral("other.lan"), Panes(";A;Open a file\n;B;Close").toUtf8());
    button->click();
    QCOMPARE(w.dialogs.titles.size(), 3);
    // The list with its button still fits a small screen.
    QVERIFY2(w.assists->Work()->minimumSizeHint().width() <= 1024,
             qPrintable(QString::number(w.assists->Work()->minimumSizeHint().width())));
    QCOMPARE(w.Outdated(), qsizetype(1));
    QCOMPARE(w.Status(1), TranslationStatus::Outdated);
}

void tst_EarlierSource::itIsReadAsTheSourceIs()
{
    // Under C.UTF-8 the code page is windows-1252, CR LF lines as any line end.
    Window w;
    QVERIFY(w.Ready());
    w.dialogs.openPath = w.File(QStringLiteral("1252.lan"), QByteArray(";A;Open\r\n;B;Clos\xe9\r;C;Quit now;exits\n"));
    w.Aid().Choose();
    QVERIFY(w.Aid().Earlier());
    QStringView text;
    QVERIFY(w.Aid().Earlier()->EarlierText(u"B", text));
    QCOMPARE(text.toString(), QStringLiteral("Closé"));
    QCOMPARE(w.Status(0), TranslationStatus::Outdated);
    QCOMPARE(w.Status(1), TranslationStatus::Outdated);
    QCOMPARE(w.Status(2), TranslationStatus::None);
    QVERIFY(w.dialogs.messages.isEmpty());
}

void tst_EarlierSource::aFailedReadChangesNothing()
{
    Window w;
    QVERIFY(w.Ready());
    QVERIFY(w.OpenEarlier());
    // Too large for a pane: the Source's own message.
    const QString large = w.folder.filePath(QStringLiteral("large.lan"));
    {
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(LoadLimit + 1));
    }
    LoadFile(w.window, large, SourcePane);
    QCOMPARE(w.dialogs.messages.size(), 1);
    QCOMPARE(w.window.rtbS->Text(), Panes(Source));
    w.dialogs.openPath = large;
    w.Aid().Choose();
    QCOMPARE(w.dialogs.messages.size(), 2);
    QCOMPARE(w.dialogs.messages[1], w.dialogs.messages[0]);
    // The comparison before it goes on.
    QVERIFY(w.Aid().Earlier());
    QCOMPARE(w.Outdated(), qsizetype(3));
}

void tst_EarlierSource::editingTheTextSettlesALine()
{
    Window w;
    QVERIFY(w.Ready());
    QVERIFY(w.OpenEarlier());
    // Typing into the info field leaves the translation outdated.
    w.TypeAt(2, int(QStringLiteral(";C;Beenden;exits").size()), QStringLiteral("!"));
    QCOMPARE(w.Status(2), TranslationStatus::Outdated);
    // Typing into the text settles it.
    w.TypeAt(1, 3, QStringLiteral("Alles "));
    QCOMPARE(w.Edit()->document()->findBlockByNumber(1).text(), QStringLiteral(";B;Alles Schließen"));
    QCOMPARE(w.Status(1), TranslationStatus::None);
    QCOMPARE(w.Status(0), TranslationStatus::Outdated);
    QCOMPARE(w.Outdated(), qsizetype(2));
    // Taken back, the translation is the old one again.
    QTest::keyClick(w.Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.Edit()->document()->findBlockByNumber(1).text(), QStringLiteral(";B;Schließen"));
    QCOMPARE(w.Status(1), TranslationStatus::Outdated);
}

void tst_EarlierSource::keepSettlesALine()
{
    Window w;
    QVERIFY(w.Ready());
    QVERIFY(!w.MenuAt(3).contains(QStringLiteral("&Keep the translation")));
    QVERIFY(w.OpenEarlier());
    // Only an outdated line offers it.
    QVERIFY(!w.MenuAt(3).contains(QStringLiteral("&Keep the translation")));
    QAction *keep = nullptr;
    w.MenuAt(1, &keep);
    QVERIFY(keep);
    QCOMPARE(w.Status(1), TranslationStatus::None);
    QCOMPARE(w.Status(0), TranslationStatus::Outdated);
    QCOMPARE(w.Outdated(), qsizetype(2));
    QVERIFY(!w.MenuAt(1).contains(QStringLiteral("&Keep the translation")));
    QCOMPARE(w.window.rtbD->Text(), Panes(Destination));
    // No undo step: Ctrl+Z has nothing of it to take back.
    QVERIFY(!w.Edit()->document()->isUndoAvailable() || w.Edit()->document()->availableUndoSteps() == 1);

    // Kept for the session: the same Destination loaded again keeps it.
    w.window.OpenDestinationFile(w.File(QStringLiteral("de.lan"), Panes(Destination).toLatin1()));
    QCOMPARE(w.Status(1), TranslationStatus::None);
    QCOMPARE(w.Status(0), TranslationStatus::Outdated);
}

void tst_EarlierSource::forgetEndsTheComparison()
{
    Window w;
    QVERIFY(w.Ready());
    QVERIFY(w.OpenEarlier());
    QAction *forget = nullptr;
    w.MenuAt(3, nullptr, &forget);
    QVERIFY(forget);
    QVERIFY(!w.Aid().Earlier());
    QCOMPARE(w.Outdated(), qsizetype(0));
    QCOMPARE(w.Edit()->accessibleDescription(), QString());
    QVERIFY(!w.MenuAt(3).contains(QStringLiteral("Forget the earlier Source")));
    QVERIFY(w.Aid().MemoryPairs().empty());
    // A load afterwards compares with nothing.
    w.window.OpenDestinationFile(w.File(QStringLiteral("de.lan"), Panes(Destination).toLatin1()));
    QCOMPARE(w.Outdated(), qsizetype(0));
}

void tst_EarlierSource::loadingAnotherFileJudgesAnew_data()
{
    QTest::addColumn<bool>("intoSource");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("outdated");

    QTest::newRow("another Destination") << false << ";A;Öffnen\n;B;Close all\n;D;Hilfe\n;C;Ende;exits"
                                         << QList<int>{0, 3};
    QTest::newRow("another Source") << true << ";A;Open\n;B;Close now\n;C;Quit;exits\n;D;Help me"
                                    << QList<int>{1, 3};
    // More lines than an edit takes one by one: computed anew from the texts.
    QString many = ";A;Open\n;B;Close\n;C;Quit;exits\n;D;Help";
    for (int i = 0; i < 1500; ++i)
        many += QStringLiteral("\n;K%1;Text").arg(i);
    QTest::newRow("a long Source") << true << many << QList<int>{};
}

void tst_EarlierSource::loadingAnotherFileJudgesAnew()
{
    QFETCH(bool, intoSource);
    QFETCH(QString, text);
    QFETCH(QList<int>, outdated);
    Window w;
    QVERIFY(w.Ready());
    QVERIFY(w.OpenEarlier());
    // An edit before the load settles a line until the load.
    w.TypeAt(0, 3, QStringLiteral("Datei "));
    QCOMPARE(w.Status(0), TranslationStatus::None);
    const QString path = w.File(QStringLiteral("other.lan"), Panes(text).toLatin1());
    if (intoSource)
        w.window.OpenSourceFile(path);
    else
        w.window.OpenDestinationFile(path);
    QVERIFY(w.Aid().Earlier());
    QList<int> found;
    for (int line = 0; line < w.Statuses().LineCount(Side::Destination); ++line) {
        if (w.Status(line) == TranslationStatus::Outdated)
            found << line;
    }
    QCOMPARE(found, outdated);
}

void tst_EarlierSource::theWorkListShowsOutdatedLines()
{
    Window w(";A;Open the file\n;B;Close\n;C;Quit now;exits", ";A;Öffnen\n;B;Schließen\n;C;Beenden;exits");
    QVERIFY(w.Ready());
    QTest::keyClick(w.Edit(), Qt::Key_F8);
    WorkList *list = w.assists->Work();
    QVERIFY(list->isVisible());
    QCOMPARE(list->ProgressLabel()->text(), QStringLiteral("3 of 3 lines translated (100%), 0 words left"));
    QVERIFY(w.OpenEarlier(";A;Open a file\n;B;Close\n;C;Quit;exits"));
    QCheckBox *box = list->StatusBox(TranslationStatus::Outdated);
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Outdated (2)"));
    // Their words are left: "Open the file" and "Quit now".
    QCOMPARE(list->ProgressLabel()->text(), QStringLiteral("1 of 3 lines translated (33%), 5 words left"));

    const QAbstractItemModel *rows = list->Table()->model();
    QCOMPARE(rows->rowCount(), 2);
    const QModelIndex reason = rows->index(0, WorkListModel::ReasonColumn);
    QCOMPARE(reason.data().toString(), QStringLiteral("The Source's text changed from “Open a file” to “Open the file”"));
    QCOMPARE(reason.data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("The Source's text changed from “Open [a] file” to “Open [the] file”"));
    QCOMPARE(reason.data(WorkListModel::MarkedReasonRole).toString(),
             QStringLiteral("<span style=\"white-space: pre\">The Source's text changed from “Open <b>a</b> "
                            "file” to “Open <b>the</b> file”</span>"));
    QCOMPARE(rows->index(1, WorkListModel::StatusColumn).data().toString(), QStringLiteral("Outdated"));
    QCOMPARE(rows->index(1, WorkListModel::ReasonColumn).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("The Source's text changed from “Quit” to “Quit [now]”"));
    // Other reasons have nothing marked.
    w.TypeAt(1, int(QStringLiteral(";B;Schließen").size()), QStringLiteral(";x"));
    QCOMPARE(rows->rowCount(), 3);
    QCOMPARE(rows->index(1, WorkListModel::StatusColumn).data().toString(), QStringLiteral("Mismatched"));
    QVERIFY(!rows->index(1, WorkListModel::ReasonColumn).data(Qt::AccessibleTextRole).isValid());
    QVERIFY(!rows->index(1, WorkListModel::ReasonColumn).data(WorkListModel::MarkedReasonRole).isValid());

    // The check box hides them.
    box->setChecked(false);
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(rows->index(0, WorkListModel::StatusColumn).data().toString(), QStringLiteral("Mismatched"));
    box->setChecked(true);
    // Typing into the translation settles it in the list too.
    w.TypeAt(2, 3, QStringLiteral("Jetzt "));
    QCOMPARE(box->text(), QStringLiteral("Outdated (1)"));
    QCOMPARE(list->ProgressLabel()->text(), QStringLiteral("2 of 3 lines translated (66%), 3 words left"));
}

void tst_EarlierSource::theEarlierTextsAreAMemory()
{
    Window w;
    QVERIFY(w.Ready());
    QVERIFY(w.Aid().MemoryPairs().empty());
    QVERIFY(w.OpenEarlier());
    const std::vector<TranslationPair> expected{
        {"Open", "Öffnen"}, {"Close", "Schließen"}, {"Quit", "Beenden"}, {"Help", "Hilfe"}};
    QCOMPARE(w.Aid().MemoryPairs(), expected);
}

QTEST_MAIN(tst_EarlierSource)
#include "tst_earliersource.moc"
