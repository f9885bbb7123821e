/*
 * Each command plans its changes from the statuses and the texts, turns them into edits whose
 * offsets refer to the Destination before any of them is made, and hands them over in a single
 * Apply. The menu section first shows what the statuses alone can tell; the offers and the number
 * of lines to fill follow, at once or from a pool thread. Those numbers are only for display:
 * adding, removing and filling plan anew when triggered. The offers keep the line and the text
 * they were made with.
 */
#include "assist/instepcommands.h"

#include "analysis/analysis.h"
#include "analysis/instep.h"
#include "analysis/statuses.h"
#include "assist/panemenu.h"
#include "window/panebox.h"
#include "window/translationsession.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <QThreadPool>

#include <memory>

#include <algorithm>

namespace {

const QKeySequence CopyKeys(Qt::CTRL | Qt::Key_B);

// Texts longer than this together are counted aside for the menu.
constexpr qsizetype CountedAtOnce = qsizetype(1) << 20;

// A command's text, with its count, or disabled without it when there is nothing to do.
QAction *AddCounted(QMenu &menu, const QString &withCount, const QString &withoutCount, qsizetype count)
{
    // `withCount` may be empty when the count is 0, since it is not used then.
    QAction *action = menu.addAction(count > 0 ? withCount.arg(count) : withoutCount);
    action->setEnabled(count > 0);
    return action;
}

// A text of the file shown as it is in a menu item: no mnemonic, no
// shortcut column, and no wider than a menu should be.
QString AsMenuText(const QMenu &menu, QStringView text)
{
    QString shown = text.toString();
    // A tab in an action's text would start the shortcut column.
    shown.replace(u'\t', u' ');
    const QFontMetrics metrics = menu.fontMetrics();
    shown = metrics.elidedText(shown, Qt::ElideRight, 40 * metrics.averageCharWidth());
    // Doubled last: before the cut, the added signs would count towards the width, and the cut
    // could split a pair and leave a single one that makes a mnemonic.
    return shown.replace(u'&', QStringLiteral("&&"));
}

} // namespace

// The shortcut is a child of the Destination's widget and works only while that widget itself has
// the focus, so the same keys in the Source do nothing here.
InStepCommands::InStepCommands(TranslationSession &session, PaneMenu &menu, QObject *parent)
    : QObject(parent), m_session(session),
      m_copyShortcut(new QShortcut(CopyKeys, session.Box(Side::Destination)->Widget(), nullptr, nullptr,
                                   Qt::WidgetShortcut))
{
    // The menu may outlive the commands.
    menu.AddSection(PaneMenu::CommandsSection, [commands = QPointer(this)](QMenu &shown, int position) {
        if (commands)
            commands->AddSection(shown, position);
    });
    // Held down, the key copies once.
    m_copyShortcut->setAutoRepeat(false);
    // The caret's line is read when the key is pressed, while the menu's item uses the line the
    // menu was opened on.
    connect(m_copyShortcut, &QShortcut::activated, this, [this] { CopySourceText(CaretLine()); });
}

InStepCommands::~InStepCommands()
{
    // The widget owns the shortcut, so it would outlive these commands if not deleted here. If the
    // widget went first, the guarded pointer is null and nothing is deleted.
    delete m_copyShortcut;
}

const TranslationStatuses &InStepCommands::Statuses() const
{
    return m_session.Statuses();
}

const QTextDocument *InStepCommands::DestinationDocument() const
{
    return m_session.Document(Side::Destination);
}

QString InStepCommands::Snapshot(Side side) const
{
    return m_session.Box(side)->Text();
}

int InStepCommands::CaretLine() const
{
    return m_session.Box(Side::Destination)->CaretLineNumber();
}

void InStepCommands::AddSection(QMenu &menu, int position)
{
    const int line = DestinationDocument()->findBlock(position).blockNumber();
    const TranslationStatuses &statuses = Statuses();
    QAction *copy = menu.addAction(tr("Copy the Source te&xt"), this, [this, line] { CopySourceText(line); });
    copy->setShortcut(CopyKeys);
    // The same lookup as in CopySourceText, so the item is enabled just when the command would
    // find a Source line.
    copy->setEnabled(statuses.FirstWithKeyword(Side::Destination, line, Side::Source) >= 0);
    // The offers go in here, once they are known.
    QAction *offersEnd = menu.addSeparator();

    // This count and the next come from the statuses without reading either text, so they are
    // there as soon as the menu opens, however long the texts are.
    connect(AddCounted(menu, tr("&Add %1 lines missing from the Source"), tr("&Add lines missing from the Source"),
                       statuses.Count(Side::Source, TranslationStatus::Missing)),
            &QAction::triggered, this, &InStepCommands::AddMissing);
    connect(AddCounted(menu, tr("Re&move %1 lines the Source does not have"),
                       tr("Re&move lines the Source does not have"),
                       statuses.Count(Side::Destination, TranslationStatus::Unknown)),
            &QAction::triggered, this, &InStepCommands::RemoveUnknown);
    // Disabled, without its number, until it is counted.
    QAction *fill = AddCounted(menu, QString(), tr("&Fill lines from identical Source texts"), 0);
    connect(fill, &QAction::triggered, this, &InStepCommands::FillIdentical);

    // The fills and the offers need both texts, read and split; long ones
    // are counted aside, so that the menu opens at once.
    const QString source = Snapshot(Side::Source);
    const QString destination = Snapshot(Side::Destination);
    // The limit is 1,048,576 UTF-16 units for both texts together: 400,000 and 500,000 are counted
    // here, 600,000 and 500,000 aside.
    if (source.size() + destination.size() <= CountedAtOnce) {
        ShowCounted(menu, offersEnd, fill, line, Count(statuses, source, destination, line));
        emit SectionCompleted(&menu);
        return;
    }
    // The worker gets its own copy, because the session's statuses can change on the GUI thread
    // while it counts.
    auto snapshot = std::make_shared<const TranslationStatuses>(statuses);
    QThreadPool::globalInstance()->start([snapshot, source, destination, line, commands = QPointer(this),
                                          menu = QPointer(&menu), offersEnd = QPointer(offersEnd),
                                          fill = QPointer(fill)] {
        Counted counted = Count(*snapshot, source, destination, line);
        // The guarded pointers are tested only in this queued call, on the GUI thread. Whether a
        // text changed is judged by its buffer, not its characters, which is quick for long texts.
        // The captured strings keep their buffers alive, so a new text cannot come to lie at the
        // same address. After a change the menu just stays without offers and fill count.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [=, counted = std::move(counted)] {
                // The menu may have closed, or the texts changed, meanwhile.
                if (!commands || !menu || !offersEnd || !fill
                    || !commands->Snapshot(Side::Source).isSharedWith(source)
                    || !commands->Snapshot(Side::Destination).isSharedWith(destination))
                    return;
                commands->ShowCounted(*menu, offersEnd, fill, line, counted);
                emit commands->SectionCompleted(menu);
            },
            Qt::QueuedConnection);
    });
}

// Works on its arguments alone, so it can run on either thread.
InStepCommands::Counted InStepCommands::Count(const TranslationStatuses &statuses, const QString &source,
                                              const QString &destination, int line)
{
    Counted counted;
    const std::vector<EntryLine> sourceLines = SplitLines(source, LineSeparator);
    const std::vector<EntryLine> destinationLines = SplitLines(destination, LineSeparator);
    // The offers are copied into strings of their own, so that the result can be passed between
    // threads and outlive the split lines.
    for (const Offer &offer : OffersFor(statuses, sourceLines, destinationLines, line))
        counted.offers.emplace_back(offer.translation.toString(), offer.keyword.toString());
    // Counts the entries of the same plan that FillIdentical carries out.
    counted.fill = qsizetype(PlanFill(statuses, sourceLines, destinationLines).size());
    return counted;
}

void InStepCommands::ShowCounted(QMenu &menu, QAction *offersEnd, QAction *fill, int line, const Counted &counted)
{
    // Each offer goes in directly before the separator, which keeps their order. Both texts are
    // put in by one arg call, so a "%2" inside a translation stays as it is and is not replaced by
    // the keyword.
    for (const auto &[text, keyword] : counted.offers) {
        auto *offer = new QAction(tr("Use “%1” (as for %2)").arg(AsMenuText(menu, text), AsMenuText(menu, keyword)),
                                  &menu);
        // The text is captured by value, because `counted` is gone by the time the user picks an
        // item.
        connect(offer, &QAction::triggered, this, [this, line, text] { UseTranslation(line, text); });
        menu.insertAction(offersEnd, offer);
    }
    if (counted.fill > 0) {
        fill->setText(tr("&Fill %1 lines from identical Source texts").arg(counted.fill));
        fill->setEnabled(true);
    }
}

std::optional<TextEdit> InStepCommands::TextFieldEditOf(int line, QStringView text) const
{
    const QTextBlock block = DestinationDocument()->findBlockByNumber(line);
    std::optional<TextEdit> edit = TextFieldEdit(block.text(), text);
    // The edit comes back relative to its line. For a line that starts at 120 with its text field
    // 8 characters in, the start becomes 128.
    if (edit)
        edit->start += block.position();
    return edit;
}

void InStepCommands::CopySourceText(int line)
{
    const qsizetype inSource = Statuses().FirstWithKeyword(Side::Destination, line, Side::Source);
    if (inSource < 0)
        return;
    // The line is kept in a variable because SplitEntry's result refers into it.
    const QString sourceLine = m_session.LineText(Side::Source, inSource);
    UseTranslation(line, SplitEntry(sourceLine).text.toString());
}

// Nothing before the edit changes, so its start plus the length of the new text is the place after
// it in the changed text: 128 and five characters give 133.
void InStepCommands::UseTranslation(int line, const QString &text)
{
    // A line that already reads so stays untouched: the edit path leaves an
    // edit out that changes nothing.
    if (const std::optional<TextEdit> edit = TextFieldEditOf(line, text))
        m_session.Apply(Side::Destination, {*edit}, edit->start + edit->text.size());
}

void InStepCommands::AddMissing()
{
    const std::vector<Insertion> plan = PlanMissing(Statuses());
    if (plan.empty())
        return;
    const QTextDocument *destination = DestinationDocument();
    std::vector<TextEdit> edits;
    edits.reserve(plan.size());
    for (const Insertion &insertion : plan) {
        QStringList lines;
        lines.reserve(qsizetype(insertion.sourceLines.size()));
        for (qsizetype line : insertion.sourceLines)
            lines << m_session.LineText(Side::Source, line);
        // A negative `after` means in front of the first line. There is no line end to follow
        // there, so the separator comes after the new lines instead of before them.
        if (insertion.after < 0) {
            edits.push_back({0, 0, lines.join(LineSeparator) + LineSeparator});
        } else {
            // A block's length includes its line end, also for the last block. In "a=1", "b=2" the
            // first block has position 0 and length 4, so the insertion stands at 3, before the
            // line end; after the second block it stands at 4 + 4 - 1 = 7, the end of the text.
            const QTextBlock after = destination->findBlockByNumber(int(insertion.after));
            edits.push_back({after.position() + after.length() - 1, 0, LineSeparator + lines.join(LineSeparator)});
        }
    }
    // The caret goes to the text of the first line added; no edit stands in
    // front of it.
    const TextEdit &first = edits.front();
    // Steps over the separator that leads the inserted text. For an insertion at 3 the new line
    // starts at 4; in front of the first line there is none to skip.
    const qsizetype firstLine = first.start + (plan.front().after < 0 ? 0 : 1);
    const QString firstSourceLine = m_session.LineText(Side::Source, plan.front().sourceLines.front());
    m_session.Apply(Side::Destination, edits, firstLine + SplitEntry(firstSourceLine).textStart);
}

void InStepCommands::RemoveUnknown()
{
    const std::vector<qsizetype> lines = UnknownLines(Statuses());
    if (lines.empty())
        return;
    const QTextDocument *destination = DestinationDocument();
    const int lastLine = destination->blockCount() - 1;
    std::vector<TextEdit> edits;
    // Runs of lines; each goes with the line end after it, the last line of
    // the text with the one before it.
    for (size_t begin = 0; begin < lines.size();) {
        size_t end = begin + 1;
        // Relies on the lines being in ascending order: 2, 3, 7 give the runs 2 to 3 and 7. At
        // least one kept line lies between two runs, so their edits do not overlap.
        while (end < lines.size() && lines[end] == lines[end - 1] + 1)
            ++end;
        const int first = int(lines[begin]);
        const int last = int(lines[end - 1]);
        int from = destination->findBlockByNumber(first).position();
        int to;
        if (last < lastLine) {
            to = destination->findBlockByNumber(last + 1).position();
        } else {
            // With no line end after it, the run takes the one before. In "a", "b", "c" the last
            // line starts at 4, so 3 to 5 goes and "a", "b" remain without an empty line. The
            // bound of 0 is for a run from the first line to the last, which empties the text.
            from = std::max(0, from - 1);
            // characterCount includes the closing paragraph mark, which is not part of the text.
            to = destination->characterCount() - 1;
        }
        edits.push_back({from, to - from, QString()});
        begin = end;
    }
    // The caret's old offset is put through the same edits, since removing text in front of it
    // moves its place.
    m_session.Apply(Side::Destination, edits, OffsetAfter(edits, m_session.Box(Side::Destination)->SelStart()));
}

void InStepCommands::FillIdentical()
{
    // Both snapshots stay in scope until the edits are built, because the plan is made from lines
    // split out of them.
    const QString sourceText = Snapshot(Side::Source);
    const QString destinationText = Snapshot(Side::Destination);
    const std::vector<Filling> plan = PlanFill(Statuses(), SplitLines(sourceText, LineSeparator),
                                               SplitLines(destinationText, LineSeparator));
    if (plan.empty())
        return;
    std::vector<TextEdit> edits;
    edits.reserve(plan.size());
    for (const Filling &filling : plan) {
        // A line for which no edit comes back is left out, so there can be fewer edits than
        // planned fillings.
        if (std::optional<TextEdit> edit = TextFieldEditOf(int(filling.line), filling.translation))
            edits.push_back(std::move(*edit));
    }
    // Puts the edits in the order of their place in the text, whatever order the plan has, before
    // they are applied and the caret is carried over them.
    std::sort(edits.begin(), edits.end(), [](const TextEdit &a, const TextEdit &b) { return a.start < b.start; });
    m_session.Apply(Side::Destination, edits, OffsetAfter(edits, m_session.Box(Side::Destination)->SelStart()));
}
