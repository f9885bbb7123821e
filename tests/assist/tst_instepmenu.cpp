// The Destination's context menu over long texts: it opens at once, its fill
// count and the line's offers follow once they are counted aside, and they
// are those a short text shows at once.

#include "assist/assists.h"
#include "assist/instepcommands.h"
#include "assist/panemenu.h"
#include "tests/support/aided_window.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QThreadPool>

#include <memory>

namespace {

// `lines` keys under 100 Source texts; every 7th line untranslated, every
// other one translated alike for its Source text, but for line 205.
QStringList PairSide(int lines, bool translation)
{
    QStringList side;
    for (int i = 0; i < lines; ++i) {
        const QString text = QString("Open the file number %1 of the list").arg(i % 100);
        QString translated = i % 7 == 0 ? text : QString("Datei Nummer %1 der Liste").arg(i % 100);
        if (i == 205)
            translated = QStringLiteral("Anders");
        side << QString(";K%1;%2;Shown in the menu").arg(i).arg(translation ? translated : text);
    }
    return side;
}

struct Window : AidedWindow {
    explicit Window(int lines)
        : AidedWindow(true, {.source = PairSide(lines, false).join(u'\r'),
                             .destination = PairSide(lines, true).join(u'\r'),
                             .shown = false})
    {
    }
    QMenu *MenuAt(int line)
    {
        const int position = window.rtbD->Widget()->document()->findBlockByNumber(line).position();
        return assists->Menu(Side::Destination)->Build(position, QPoint(1, 1));
    }
};

// The in-step items, "(off)" after a disabled one, "---" for a separator among them.
QStringList SectionTexts(const QMenu &menu)
{
    QStringList texts;
    bool inSection = false;
    for (const QAction *action : menu.actions()) {
        const QString text = action->text();
        if (text.startsWith(u"Copy the Source"))
            inSection = true;
        if (!inSection)
            continue;
        texts << (action->isSeparator() ? QStringLiteral("---")
                                        : text + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
        if (text.startsWith(u"&Fill"))
            break;
    }
    return texts;
}

// The untranslated lines whose Source text has one translation: all but
// those of the text of line 205.
int Fills(int lines)
{
    int fills = 0;
    for (int i = 0; i < lines; i += 7)
        fills += i % 100 != 5;
    return fills;
}

} // namespace

class tst_InStepMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<QMenu *>(); }
    void longTextsAreCountedAside_data();
    void longTextsAreCountedAside();
    void aMenuClosedBeforeItsCountIsLeftAlone();
};

void tst_InStepMenu::longTextsAreCountedAside_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("aside");

    QTest::newRow("short texts, at once") << 300 << false;
    QTest::newRow("long texts, aside") << 40000 << true;
}

void tst_InStepMenu::longTextsAreCountedAside()
{
    QFETCH(int, lines);
    QFETCH(bool, aside);
    Window w(lines);
    QSignalSpy completed(w.assists->InStep(), &InStepCommands::SectionCompleted);
    std::unique_ptr<QMenu> menu(w.MenuAt(5));
    const QStringList counted = {"Copy the Source te&xt",
                                 "Use “Anders” (as for K205)",
                                 "---",
                                 "&Add lines missing from the Source (off)",
                                 "Re&move lines the Source does not have (off)",
                                 QString("&Fill %1 lines from identical Source texts").arg(Fills(lines))};
    if (aside) {
        QCOMPARE(completed.count(), 0);
        QCOMPARE(SectionTexts(*menu),
                 (QStringList{"Copy the Source te&xt", "---", "&Add lines missing from the Source (off)",
                              "Re&move lines the Source does not have (off)",
                              "&Fill lines from identical Source texts (off)"}));
        QVERIFY(completed.wait(20000));
    } else {
        QCOMPARE(completed.count(), 1);
    }
    QCOMPARE(completed.count(), 1);
    QCOMPARE(completed.at(0).at(0).value<QMenu *>(), menu.get());
    QCOMPARE(SectionTexts(*menu), counted);
}

// The count of a menu that closed meanwhile goes nowhere; the next menu gets its own.
void tst_InStepMenu::aMenuClosedBeforeItsCountIsLeftAlone()
{
    Window w(40000);
    QSignalSpy completed(w.assists->InStep(), &InStepCommands::SectionCompleted);
    delete w.MenuAt(5);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(completed.count(), 0);
    std::unique_ptr<QMenu> menu(w.MenuAt(205));
    QVERIFY(completed.wait(20000));
    QCOMPARE(SectionTexts(*menu),
             (QStringList{"Copy the Source te&xt", "Use “Datei Nummer 5 der Liste” (as for K5)", "---",
                          "&Add lines missing from the Source (off)", "Re&move lines the Source does not have (off)",
                          QString("&Fill %1 lines from identical Source texts").arg(Fills(40000))}));
}

QTEST_MAIN(tst_InStepMenu)
#include "tst_instepmenu.moc"
