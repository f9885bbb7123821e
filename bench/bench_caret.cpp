// One caret move, a Right key press in the Source pane, on texts of growing
// size: in the real window with auto_select up (counter, analysis of the
// caret's line, indicator) and in a bare QPlainTextEdit holding the same
// text. Neither cost should grow with the text. Each press is followed by the
// repaint it causes. Typing a character is measured the same way.
//
// With auto_select down, in a window holding a Source and its translation
// (distinct keywords, translated lines of other lengths, so that each move
// links the other pane through the keyword lookup): a Down key press in the
// Destination, and a character typed into a Source text field. At the end
// the ratios of the 16 MB cost to the 1 KB cost are printed.

#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/toolbarbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr qsizetype OneKB = 1 << 10;
constexpr qsizetype OneMB = 1 << 20;
constexpr qsizetype SixteenMB = 16 << 20;
// Presses before the caret goes back to where it started.
constexpr qsizetype Stretch = 600;

QString LanguageText(qsizetype size)
{
    // 59 characters and a CR: one ordinary 60-character line.
    const QString line = QStringLiteral(";Menu.File.Open;Open a language file;Shown in the main menu\r");
    QString text;
    text.reserve(size + line.size());
    while (text.size() + line.size() <= size)
        text += line;
    text += QString(size - text.size(), u'x');
    return text;
}

// A Source of distinct keywords and its translation, each about `size`
// characters: 64-character Source lines, 79-character translated ones.
std::pair<QString, QString> TranslatedPair(qsizetype size)
{
    const auto fill = [size](const char *text, const char *info) {
        QString all;
        all.reserve(size + 100);
        for (qsizetype i = 0; all.size() < size; ++i) {
            all += QStringLiteral(";Menu.Item%1;%2;%3\r")
                       .arg(i, 7, 10, QChar(u'0'))
                       .arg(QLatin1String(text), QLatin1String(info));
        }
        all.chop(1);
        return all;
    };
    return {fill("Open a language file", "Shown in the menu"),
            fill("Eine Sprachdatei zum Bearbeiten laden", "Im Hauptmenue")};
}

// Where the presses start: the beginning of a line near the middle, with at
// least Stretch characters of ordinary lines after it.
qsizetype StartOf(const QString &text)
{
    const qsizetype middle = text.size() / 2;
    const qsizetype latest = text.size() - Stretch - 60;
    return std::min(middle, latest) / 60 * 60;
}

// Presses from the start, taken back there every `stretch` presses without
// counting the time.
template<typename Press, typename Reset>
void PressFromStart(benchmark::State &state, qsizetype start, Press press, Reset reset, qsizetype stretch = Stretch)
{
    reset(start);
    qsizetype presses = 0;
    for (auto _ : state) {
        press();
        QCoreApplication::processEvents();
        if (++presses == stretch) {
            state.PauseTiming();
            reset(start);
            presses = 0;
            state.ResumeTiming();
        }
    }
}

// One window and one bare editor at a time: a 16 MB document is large.
struct Subjects {
    qsizetype size = 0;
    std::unique_ptr<frmLanguage> window;
    std::unique_ptr<QWidget> bare;
    QPlainTextEdit *edit = nullptr;
    qsizetype start = 0;
    // Auto select down over a Source and its translation; the presses start
    // at the beginning of a line near the middle of each.
    std::unique_ptr<frmLanguage> linked;
    qsizetype linkedSourceStart = 0;
    qsizetype linkedDestinationStart = 0;
};

// Released before the application goes.
Subjects subjects;

Subjects &SubjectsFor(qsizetype size)
{
    if (subjects.size == size)
        return subjects;
    subjects = Subjects();
    const QString text = LanguageText(size);
    subjects.size = size;
    subjects.start = StartOf(text);

    subjects.window = std::make_unique<frmLanguage>();
    subjects.window->show();
    subjects.window->rtbS->SetText(text);

    subjects.bare = std::make_unique<QWidget>();
    subjects.bare->resize(subjects.window->size());
    subjects.edit = new QPlainTextEdit(subjects.bare.get());
    subjects.edit->setGeometry(subjects.window->rtbS->Widget()->geometry());
    subjects.bare->show();
    subjects.edit->setPlainText(text);

    const auto [source, destination] = TranslatedPair(size);
    subjects.linked = std::make_unique<frmLanguage>();
    subjects.linked->show();
    subjects.linked->rtbS->SetText(source);
    subjects.linked->rtbD->SetText(destination);
    // A third into the text, and never so near the end that its line
    // cannot stand at the top of the view.
    const auto middleLine = [](const QString &text) {
        return text.lastIndexOf(QChar(13), std::min(text.size() / 3, text.size() - 1000)) + 1;
    };
    subjects.linkedSourceStart = middleLine(source);
    subjects.linkedDestinationStart = middleLine(destination);
    QTest::mouseClick(subjects.linked->Toolbar->Buttons(QStringLiteral("auto_select"))->Widget(), Qt::LeftButton);
    if (subjects.linked->Toolbar->Buttons(QStringLiteral("auto_select"))->Value() == 0)
        qFatal("Auto select did not go down");

    if (!QTest::qWaitForWindowExposed(subjects.window.get()) || !QTest::qWaitForWindowExposed(subjects.bare.get())
        || !QTest::qWaitForWindowExposed(subjects.linked.get()))
        qFatal("The windows did not appear");
    return subjects;
}

void BM_RightInWindow(benchmark::State &state)
{
    Subjects &s = SubjectsFor(state.range(0));
    PaneBox *pane = s.window->rtbS;
    PressFromStart(
        state, s.start, [pane] { QTest::keyClick(pane->Widget(), Qt::Key_Right); },
        [pane](qsizetype start) {
            pane->SetSelStart(start);
            QCoreApplication::processEvents();
        });
}

void BM_RightInBareEdit(benchmark::State &state)
{
    Subjects &s = SubjectsFor(state.range(0));
    QPlainTextEdit *edit = s.edit;
    PressFromStart(
        state, s.start, [edit] { QTest::keyClick(edit, Qt::Key_Right); },
        [edit](qsizetype start) {
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(int(start));
            edit->setTextCursor(cursor);
            QCoreApplication::processEvents();
        });
}

// Types an "a" at the caret; the reset removes what was typed.
void TypeAt(benchmark::State &state, QPlainTextEdit *edit, qsizetype start, const std::function<void(qsizetype)> &moveTo)
{
    PressFromStart(
        state, start, [edit] { QTest::keyClick(edit, Qt::Key_A); },
        [edit, &moveTo](qsizetype from) {
            QTextCursor cursor = edit->textCursor();
            if (cursor.position() > from) {
                cursor.setPosition(int(from), QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            }
            moveTo(from);
            QCoreApplication::processEvents();
        });
}

void BM_TypeInWindow(benchmark::State &state)
{
    Subjects &s = SubjectsFor(state.range(0));
    PaneBox *pane = s.window->rtbS;
    TypeAt(state, pane->Widget(), s.start, [pane](qsizetype at) { pane->SetSelStart(at); });
}

void BM_TypeInBareEdit(benchmark::State &state)
{
    Subjects &s = SubjectsFor(state.range(0));
    QPlainTextEdit *edit = s.edit;
    TypeAt(state, edit, s.start, [edit](qsizetype at) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(int(at));
        edit->setTextCursor(cursor);
    });
}

// Down presses from the start of a line in the Destination, which the
// reset shows at the top of both panes (the Source's line of the same
// keyword has the same number): the presses stay inside the view, so that
// no size scrolls and the sizes compare like with like.
constexpr qsizetype DownsInView = 4;

void DownFrom(benchmark::State &state, bool autoSelect)
{
    Subjects &s = SubjectsFor(state.range(0));
    ToolbarButton *button = s.linked->Toolbar->Buttons(QStringLiteral("auto_select"));
    if (autoSelect != (button->Value() != 0))
        QTest::mouseClick(button->Widget(), Qt::LeftButton);
    PaneBox *source = s.linked->rtbS;
    PaneBox *destination = s.linked->rtbD;
    const int line = destination->Widget()->document()->findBlock(int(s.linkedDestinationStart)).blockNumber();
    PressFromStart(
        state, s.linkedDestinationStart, [destination] { QTest::keyClick(destination->Widget(), Qt::Key_Down); },
        [source, destination, line](qsizetype start) {
            destination->SetSelStart(start);
            QCoreApplication::processEvents();
            for (PaneBox *pane : {source, destination})
                pane->Widget()->verticalScrollBar()->setValue(line);
            QCoreApplication::processEvents();
        },
        DownsInView);
    if (button->Value() == 0)
        QTest::mouseClick(button->Widget(), Qt::LeftButton);
}

void BM_DownWithAutoSelect(benchmark::State &state)
{
    DownFrom(state, true);
}

// The same presses with auto_select up: what the key costs without the link.
void BM_DownWithoutAutoSelect(benchmark::State &state)
{
    DownFrom(state, false);
}

// Typed into the text field of a Source line near the middle; each key
// links the Destination to the line of the same keyword.
void BM_TypeWithAutoSelect(benchmark::State &state)
{
    Subjects &s = SubjectsFor(state.range(0));
    PaneBox *pane = s.linked->rtbS;
    const qsizetype textField = s.linkedSourceStart + QStringLiteral(";Menu.Item0000000;").size();
    TypeAt(state, pane->Widget(), textField, [pane](qsizetype at) { pane->SetSelStart(at); });
}

const std::pair<const char *, void (*)(benchmark::State &)> Benchmarks[] = {
    {"BM_RightInWindow", BM_RightInWindow},
    {"BM_RightInBareEdit", BM_RightInBareEdit},
    {"BM_TypeInWindow", BM_TypeInWindow},
    {"BM_TypeInBareEdit", BM_TypeInBareEdit},
    {"BM_DownWithAutoSelect", BM_DownWithAutoSelect},
    {"BM_DownWithoutAutoSelect", BM_DownWithoutAutoSelect},
    {"BM_TypeWithAutoSelect", BM_TypeWithAutoSelect},
};

// Prints as usual and keeps each benchmark's time per press for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio(const std::string &name)
    {
        const std::string small = name + "/" + std::to_string(OneKB);
        const std::string large = name + "/" + std::to_string(SixteenMB);
        if (m_times.count(small) && m_times.count(large))
            std::printf("%s: 16 MB / 1 KB = %.2f\n", name.c_str(), m_times[large] / m_times[small]);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Size by size, so that each text is set up once for all of them.
    for (qsizetype size : {OneKB, OneMB, SixteenMB}) {
        for (const auto &[name, function] : Benchmarks)
            benchmark::RegisterBenchmark(name, function)->Arg(size)->Unit(benchmark::kMicrosecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto &benchmark : Benchmarks)
        reporter.PrintRatio(benchmark.first);
    subjects = Subjects();
    benchmark::Shutdown();
    return 0;
}
