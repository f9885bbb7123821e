// The Suggestions window in the real window: F9 and the panes' menus, the
// rows for the caret's line, Ctrl+1 ... Ctrl+5, Enter and undo, and the
// memory files added and removed through its buttons and file dialogs.

#include "assist/assists.h"
#include "assist/earliersource.h"
#include "assist/panemenu.h"
#include "assist/suggestions.h"
#include "tests/support/aided_window.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace {

const QString Source = QStringLiteral("p;Open;Open the selected file\n"
                                      "p;OpenAll;Open the selected files\n"
                                      "p;Close;Close\n"
                                      "p;Folder;Open the selected folder\n"
                                      "p;Quit;Quit the program");
const QString Destination = QStringLiteral("p;Open;Datei öffnen\n"
                                           "p;OpenAll;\n"
                                           "p;Close;Schließen\n"
                                           "p;Folder;Ordner öffnen\n"
                                           "p;Quit;Quit the program");

struct Window : AidedWindow {
    Suggestions *suggestions = assists->Suggest();
    QPlainTextEdit *destination = window.rtbD->Widget();

    Window() : AidedWindow(true, {.source = Source, .destination = Destination}) {}
    // Shown with F9, as a user opens it.
    bool Open()
    {
        QTest::keyClick(destination, Qt::Key_F9);
        return suggestions->isVisible();
    }
    // The Destination with the keyboard focus, as when typing in it.
    void Type()
    {
        QApplication::setActiveWindow(&window);
        destination->setFocus();
        QTRY_VERIFY(destination->hasFocus());
    }
    void CaretTo(int line)
    {
        window.rtbD->SetSelStart(destination->document()->findBlockByNumber(line).position());
    }
    QString Line(int line) const { return destination->document()->findBlockByNumber(line).text(); }
    // The table as a screen reader reads it, one "cell|cell|..." per row.
    QStringList Rows() const
    {
        QStringList rows;
        const QAbstractItemModel *model = suggestions->Table()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data(Qt::AccessibleTextRole).toString();
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            rows << cells.join(u'|');
        }
        return rows;
    }
};

const QStringList ForOpenAll{"75%|Open the selected [file]|Datei öffnen|this file, line 1",
                             "75%|Open the selected [folder]|Ordner öffnen|this file, line 4"};

} // namespace

class tst_suggestions : public QObject
{
    Q_OBJECT

private slots:
    void f9ShowsAndHidesTheWindow()
    {
        Window w;
        QVERIFY(w.Ready());
        QVERIFY(!w.suggestions->isVisible());
        QVERIFY(w.Open());
        // Nothing said of the line before the memory is indexed aside...
        QCOMPARE(w.suggestions->Model()->rowCount(), 0);
        // ... then the caret's line (0) has its one suggestion.
        QTRY_COMPARE(w.Rows(), QStringList{"75%|Open the selected [folder]|Ordner öffnen|this file, line 4"});
        QCOMPARE(w.suggestions->windowTitle(), QStringLiteral("Suggestions"));
        QCOMPARE(w.suggestions->Table()->accessibleName(), QStringLiteral("Suggestions"));
        // Also from within the tool window itself.
        w.suggestions->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.suggestions));
        QTest::keyClick(w.suggestions->Table(), Qt::Key_F9);
        QVERIFY(!w.suggestions->isVisible());
    }

    void eachPanesMenuShowsTheWindow()
    {
        Window w;
        QVERIFY(w.Ready());
        for (PaneBox *pane : {w.window.rtbS, w.window.rtbD}) {
            w.suggestions->hide();
            QMenu *menu = PaneMenu::Of(pane->Widget())->Build(0, QPoint());
            QAction *item = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->text() == u"&Suggestions")
                    item = action;
            }
            QVERIFY(item);
            QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F9));
            item->trigger();
            QVERIFY(w.suggestions->isVisible());
            delete menu;
        }
    }

    void anIndexOfTextsChangedMeanwhileIsNotShown()
    {
        Window w;
        QVERIFY(w.Ready());
        QStringList shown;
        connect(w.suggestions, &Suggestions::Shown, this, [&] { shown << w.Rows().join(u'/'); });
        QVERIFY(w.Open());
        // The memory is being indexed aside from the texts as they were; the
        // translation it would offer changes before that index can come back.
        QTextCursor cursor(w.destination->document()->findBlockByNumber(3));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(QStringLiteral("p;Folder;Verzeichnis öffnen"));
        QTRY_COMPARE(w.Rows(), QStringList{"75%|Open the selected [folder]|Verzeichnis öffnen|this file, line 4"});
        // Never the old translation on the way.
        for (const QString &rows : shown)
            QVERIFY2(!rows.contains(u"Ordner öffnen"), qPrintable(rows));
    }

    void rowsFollowTheCaret_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("similar texts, ties by line") << 1 << ForOpenAll;
        QTest::newRow("own line left out") << 0
                                           << QStringList{"75%|Open the selected [folder]|Ordner öffnen|this file, line 4"};
        QTest::newRow("nothing alike") << 2 << QStringList{"No suggestion"};
        // Untranslated lines are no memory.
        QTest::newRow("untranslated is no memory") << 4 << QStringList{"No suggestion"};
    }
    void rowsFollowTheCaret()
    {
        QFETCH(int, line);
        QFETCH(QStringList, rows);
        Window w;
        QVERIFY(w.Ready());
        QVERIFY(w.Open());
        w.CaretTo(line);
        QTRY_COMPARE(w.suggestions->Model()->Line(), qsizetype(line));
        QTRY_COMPARE(w.Rows(), rows);
    }

    void ctrlDigitWritesASuggestionAsOneUndoStep()
    {
        Window w;
        QVERIFY(w.Ready());
        QVERIFY(w.Open());
        w.CaretTo(1);
        QTRY_COMPARE(w.Rows(), ForOpenAll);
        w.Type();
        // No third suggestion: nothing changes.
        QTest::keyClick(w.destination, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(w.Line(1), QStringLiteral("p;OpenAll;"));
        QTest::keyClick(w.destination, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(w.Line(1), QStringLiteral("p;OpenAll;Ordner öffnen"));
        QTest::keyClick(w.destination, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(w.Line(1), QStringLiteral("p;OpenAll;Datei öffnen"));
        // The caret after the text.
        QCOMPARE(w.window.rtbD->SelStart(), w.destination->document()->findBlockByNumber(2).position() - 1);
        // The other lines are as they were.
        QCOMPARE(w.Line(0), QStringLiteral("p;Open;Datei öffnen"));
        QCOMPARE(w.Line(2), QStringLiteral("p;Close;Schließen"));
        // Each key was one step.
        QTest::keyClick(w.destination, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Line(1), QStringLiteral("p;OpenAll;Ordner öffnen"));
        QTest::keyClick(w.destination, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.window.rtbD->Text(), QString(Destination).replace(u'\n', QChar(13)));
        QVERIFY(!w.destination->document()->isUndoAvailable());
        // Taken back, the caret is in the line still.
        QCOMPARE(w.destination->textCursor().blockNumber(), 1);
    }

    void enterOnARowWritesIt()
    {
        Window w;
        QVERIFY(w.Ready());
        QVERIFY(w.Open());
        w.CaretTo(1);
        QTRY_COMPARE(w.Rows(), ForOpenAll);
        QTableView *table = w.suggestions->Table();
        table->setCurrentIndex(table->model()->index(1, 0));
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(w.Line(1), QStringLiteral("p;OpenAll;Ordner öffnen"));
        // Back in the Destination, ready to go on.
        QTRY_VERIFY(w.destination->hasFocus());
    }

    void aSuggestionOfAnotherLineIsNotWritten()
    {
        Window w;
        QVERIFY(w.Ready());
        QVERIFY(w.Open());
        w.CaretTo(1);
        QTRY_COMPARE(w.Rows(), ForOpenAll);
        // The caret moves on; until its line's lookup comes back, the table
        // shows another line's suggestions, which go nowhere.
        w.CaretTo(3);
        QCOMPARE(w.suggestions->Model()->Line(), qsizetype(1));
        w.suggestions->Use(0);
        QCOMPARE(w.window.rtbD->Text(), QString(Destination).replace(u'\n', QChar(13)));
        QTRY_COMPARE(w.suggestions->Model()->Line(), qsizetype(3));
    }

    // The earlier Source's texts with the Destination's translations.
    void theEarlierSourceIsMemory()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath("earlier-en.lan"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("p;Open;Open the selected files\r\n");
        file.close();
        Window w;
        QVERIFY(w.Ready());
        QVERIFY(w.Open());
        w.CaretTo(1);
        QTRY_COMPARE(w.Rows(), ForOpenAll);
        QVERIFY(w.assists->EarlierSourceAid()->Open(file.fileName()));
        // Line 0 was translated from the earlier text: outdated, it is no
        // memory of this file's Source text any more.
        QTRY_COMPARE(w.Rows(), (QStringList{"100%|Open the selected files|Datei öffnen|the earlier Source, line 1",
                                            ForOpenAll[1]}));
        w.assists->EarlierSourceAid()->Forget();
        QTRY_COMPARE(w.Rows(), ForOpenAll);
    }

    void memoryFilesAreAddedAndRemoved()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // Files of the locale's code page, windows-1252.
        write("old-en.lan", "m;A;Close the program\r\nm;B;Open the selected files\r\n");
        write("old-de.lan", QStringLiteral("m;A;Programm beenden\r\nm;B;Ausgewählte Dateien öffnen\r\n").toLatin1());
        Window w;
        QVERIFY(w.Ready());
        QStringList titles;
        QStringList answers{folder.filePath("old-en.lan"), folder.filePath("old-de.lan")};
        w.suggestions->SetChooseFile([&](const QString &title, QString &path) {
            titles << title;
            if (answers.isEmpty())
                return false;
            path = answers.takeFirst();
            return true;
        });
        QVERIFY(w.Open());
        w.CaretTo(4);
        QTRY_COMPARE(w.Rows(), QStringList{"No suggestion"});

        QTest::mouseClick(w.suggestions->AddButton(), Qt::LeftButton);
        QCOMPARE(titles, (QStringList{"Memory Source", "Memory translation"}));
        QTRY_COMPARE(w.suggestions->MemoryList()->count(), 1);
        QTRY_COMPARE(w.suggestions->MemoryList()->item(0)->text(), QStringLiteral("old-de.lan (2 translations)"));
        // "Quit the program" against "Close the program" is 66%, below 70.
        QTRY_COMPARE(w.Rows(), QStringList{"No suggestion"});
        // Line 1 meets both memories.
        w.CaretTo(1);
        QTRY_COMPARE(w.Rows(), (QStringList{"100%|Open the selected files|Ausgewählte Dateien öffnen|old-de.lan, line 2",
                                            ForOpenAll[0], ForOpenAll[1]}));
        w.Type();
        QTest::keyClick(w.destination, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(w.Line(1), QStringLiteral("p;OpenAll;Ausgewählte Dateien öffnen"));

        w.suggestions->MemoryList()->setCurrentRow(0);
        QVERIFY(w.suggestions->RemoveButton()->isEnabled());
        QTest::mouseClick(w.suggestions->RemoveButton(), Qt::LeftButton);
        QCOMPARE(w.suggestions->MemoryList()->count(), 0);
        QVERIFY(!w.suggestions->RemoveButton()->isEnabled());
        w.CaretTo(4);
        QTRY_COMPARE(w.Rows(), QStringList{"No suggestion"});

        // Cancelling the second dialog adds nothing.
        titles.clear();
        answers = QStringList{folder.filePath("old-en.lan")};
        QTest::mouseClick(w.suggestions->AddButton(), Qt::LeftButton);
        QCOMPARE(titles, (QStringList{"Memory Source", "Memory translation"}));
        QCOMPARE(w.suggestions->MemoryList()->count(), 0);
        // Nor does a file that is not there.
        answers = QStringList{folder.filePath("none.lan"), folder.filePath("old-de.lan")};
        QTest::mouseClick(w.suggestions->AddButton(), Qt::LeftButton);
        QCOMPARE(w.suggestions->MemoryList()->count(), 0);
    }
};

QTEST_MAIN(tst_suggestions)
#include "tst_suggestions.moc"
