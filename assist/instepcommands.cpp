#include "assist/instepcommands.h"

#include "analysis/analysis.h"
#include "analysis/instep.h"
#include "analysis/statuses.h"
#include "assist/panemenu.h"
#include "assist/statusmarks.h"
#include "window/panebox.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThreadPool>

#include <memory>

namespace {

const QKeySequence CopyKeys(Qt::CTRL | Qt::Key_B);

// Texts longer than this together are counted aside for the menu.
constexpr qsizetype CountedAtOnce = qsizetype(1) << 20;

// A command's text, with its count, or disabled without it when there is nothing to do.
QAction *AddCounted(QMenu &menu, const QString &withCount, const QString &withoutCount, qsizetype count)
{
    QAction *action = menu.addAction(count > 0 ? withCount.arg(count) : withoutCount);
    action->setEnabled(count > 0);
    return action;
}

// A text of the file shown as it is in a menu item: no mnemonic, no
// shortcut column, and no wider than a menu should be.
QString AsMenuText(const QMenu &menu, QStringView text)
{
    QString shown = text.toString();
    shown.replace(u'\t', u' ');
    const QFontMetrics metrics = menu.fontMetrics();
    shown = metrics.elidedText(shown, Qt::ElideRight, 40 * metrics.averageCharWidth());
    return shown.replace(u'&', QStringLiteral("&&"));
}

} // namespace

InStepCommands::InStepCommands(PaneBox *source, PaneBox *destination, const StatusMarks &marks, PaneMenu &menu,
                               QObject *parent)
    : QObject(parent), m_source(source), m_destination(destination), m_marks(marks),
      m_copyShortcut(new QShortcut(CopyKeys, destination->Widget(), nullptr, nullptr, Qt::WidgetShortcut))
{
    // The menu may outlive the commands.
    menu.AddSection(PaneMenu::CommandsSection, [commands = QPointer(this)](QMenu &shown, int position) {
        if (commands)
            commands->AddSection(shown, position);
    });
    // Held down, the key copies once.
    m_copyShortcut->setAutoRepeat(false);
    connect(m_copyShortcut, &QShortcut::activated, this, [this] { CopySourceText(CaretLine()); });
}

InStepCommands::~InStepCommands()
{
    delete m_copyShortcut;
}

const TranslationStatuses &InStepCommands::Statuses() const
{
    return m_marks.Statuses();
}

QTextDocument *InStepCommands::SourceDocument() const
{
    return m_source->Widget()->document();
}

QTextDocument *InStepCommands::DestinationDocument() const
{
    return m_destination->Widget()->document();
}

int InStepCommands::CaretLine() const
{
    return m_destination->Widget()->textCursor().blockNumber();
}

void InStepCommands::AddSection(QMenu &menu, int position)
{
    const int line = DestinationDocument()->findBlock(position).blockNumber();
    const TranslationStatuses &statuses = Statuses();
    QAction *copy = menu.addAction(tr("Copy the Source te&xt"), this, [this, line] { CopySourceText(line); });
    copy->setShortcut(CopyKeys);
    copy->setEnabled(statuses.FirstWithKeyword(StatusSide::Destination, line, StatusSide::Source) >= 0);
    // The offers go in here, once they are known.
    QAction *offersEnd = menu.addSeparator();

    connect(AddCounted(menu, tr("&Add %1 lines missing from the Source"), tr("&Add lines missing from the Source"),
                       statuses.Count(StatusSide::Source, TranslationStatus::Missing)),
            &QAction::triggered, this, &InStepCommands::AddMissing);
    connect(AddCounted(menu, tr("Re&move %1 lines the Source does not have"),
                       tr("Re&move lines the Source does not have"),
                       statuses.Count(StatusSide::Destination, TranslationStatus::Unknown)),
            &QAction::triggered, this, &InStepCommands::RemoveUnknown);
    // Disabled, without its number, until it is counted.
    QAction *fill = AddCounted(menu, QString(), tr("&Fill lines from identical Source texts"), 0);
    connect(fill, &QAction::triggered, this, &InStepCommands::FillIdentical);

    // The fills and the offers need both texts, read and split; long ones
    // are counted aside, so that the menu opens at once.
    const QString source = m_source->Text();
    const QString destination = m_destination->Text();
    if (source.size() + destination.size() <= CountedAtOnce) {
        ShowCounted(menu, offersEnd, fill, line, Count(statuses, source, destination, line));
        emit SectionCompleted(&menu);
        return;
    }
    auto snapshot = std::make_shared<const TranslationStatuses>(statuses);
    QThreadPool::globalInstance()->start([snapshot, source, destination, line, commands = QPointer(this),
                                          menu = QPointer(&menu), offersEnd = QPointer(offersEnd),
                                          fill = QPointer(fill)] {
        Counted counted = Count(*snapshot, source, destination, line);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [=, counted = std::move(counted)] {
                // The menu may have closed, or the texts changed, meanwhile.
                if (!commands || !menu || !offersEnd || !fill || !commands->m_source->Text().isSharedWith(source)
                    || !commands->m_destination->Text().isSharedWith(destination))
                    return;
                commands->ShowCounted(*menu, offersEnd, fill, line, counted);
                emit commands->SectionCompleted(menu);
            },
            Qt::QueuedConnection);
    });
}

InStepCommands::Counted InStepCommands::Count(const TranslationStatuses &statuses, const QString &source,
                                              const QString &destination, int line)
{
    Counted counted;
    const std::vector<EntryLine> sourceLines = SplitLines(source, LineSeparator);
    const std::vector<EntryLine> destinationLines = SplitLines(destination, LineSeparator);
    for (const Offer &offer : OffersFor(statuses, sourceLines, destinationLines, line))
        counted.offers.emplace_back(offer.translation.toString(), offer.keyword.toString());
    counted.fill = qsizetype(PlanFill(statuses, sourceLines, destinationLines).size());
    return counted;
}

void InStepCommands::ShowCounted(QMenu &menu, QAction *offersEnd, QAction *fill, int line, const Counted &counted)
{
    for (const auto &[text, keyword] : counted.offers) {
        auto *offer = new QAction(tr("Use “%1” (as for %2)").arg(AsMenuText(menu, text), AsMenuText(menu, keyword)),
                                  &menu);
        connect(offer, &QAction::triggered, this, [this, line, text] { UseTranslation(line, text); });
        menu.insertAction(offersEnd, offer);
    }
    if (counted.fill > 0) {
        fill->setText(tr("&Fill %1 lines from identical Source texts").arg(counted.fill));
        fill->setEnabled(true);
    }
}

int InStepCommands::SetTextField(QTextCursor &cursor, int line, QStringView text)
{
    const QTextBlock block = DestinationDocument()->findBlockByNumber(line);
    const QString lineText = block.text();
    const std::optional<FieldEdit> edit = TextFieldEdit(lineText, text);
    if (!edit)
        return -1;
    const int start = block.position() + int(edit->start);
    // A line that already reads so stays untouched.
    if (lineText.sliced(edit->start, edit->removed) != edit->inserted) {
        cursor.setPosition(start);
        cursor.setPosition(start + int(edit->removed), QTextCursor::KeepAnchor);
        cursor.insertText(edit->inserted);
    }
    return start + int(edit->inserted.size());
}

void InStepCommands::PlaceCaret(int position)
{
    m_destination->SetSelStart(position);
    m_destination->Widget()->ensureCursorVisible();
}

void InStepCommands::CopySourceText(int line)
{
    const qsizetype inSource = Statuses().FirstWithKeyword(StatusSide::Destination, line, StatusSide::Source);
    if (inSource < 0)
        return;
    const QString sourceLine = SourceDocument()->findBlockByNumber(int(inSource)).text();
    UseTranslation(line, SplitEntry(sourceLine).text.toString());
}

void InStepCommands::UseTranslation(int line, const QString &text)
{
    QTextCursor cursor(DestinationDocument());
    cursor.beginEditBlock();
    const int end = SetTextField(cursor, line, text);
    cursor.endEditBlock();
    if (end >= 0)
        PlaceCaret(end);
}

void InStepCommands::AddMissing()
{
    const std::vector<Insertion> plan = PlanMissing(Statuses());
    if (plan.empty())
        return;
    const QTextDocument *source = SourceDocument();
    QTextDocument *destination = DestinationDocument();
    QTextCursor cursor(destination);
    cursor.beginEditBlock();
    // From the end, so that the lines named by the plan stay where they are.
    for (auto insertion = plan.rbegin(); insertion != plan.rend(); ++insertion) {
        QStringList lines;
        lines.reserve(qsizetype(insertion->sourceLines.size()));
        for (qsizetype line : insertion->sourceLines)
            lines << source->findBlockByNumber(int(line)).text();
        if (insertion->after < 0) {
            cursor.setPosition(0);
            cursor.insertText(lines.join(u'\n') + u'\n');
        } else {
            const QTextBlock after = destination->findBlockByNumber(int(insertion->after));
            cursor.setPosition(after.position() + after.length() - 1);
            cursor.insertText(u'\n' + lines.join(u'\n'));
        }
    }
    cursor.endEditBlock();
    const QTextBlock first = destination->findBlockByNumber(int(plan.front().after + 1));
    PlaceCaret(first.position() + int(SplitEntry(first.text()).textStart));
}

void InStepCommands::RemoveUnknown()
{
    const std::vector<qsizetype> lines = UnknownLines(Statuses());
    if (lines.empty())
        return;
    QTextDocument *destination = DestinationDocument();
    const int lastLine = destination->blockCount() - 1;
    QTextCursor cursor(destination);
    cursor.beginEditBlock();
    // Runs of lines from the end; each goes with the line end after it, the
    // last line of the text with the one before it.
    for (size_t end = lines.size(); end > 0;) {
        size_t begin = end - 1;
        while (begin > 0 && lines[begin - 1] == lines[begin] - 1)
            --begin;
        const int first = int(lines[begin]);
        const int last = int(lines[end - 1]);
        int from = destination->findBlockByNumber(first).position();
        int to;
        if (last < lastLine) {
            to = destination->findBlockByNumber(last + 1).position();
        } else {
            from = std::max(0, from - 1);
            to = destination->characterCount() - 1;
        }
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        end = begin;
    }
    cursor.endEditBlock();
}

void InStepCommands::FillIdentical()
{
    const QString sourceText = SourceDocument()->toRawText();
    const QString destinationText = DestinationDocument()->toRawText();
    const std::vector<Filling> plan = PlanFill(Statuses(), SplitLines(sourceText, QChar::ParagraphSeparator),
                                               SplitLines(destinationText, QChar::ParagraphSeparator));
    if (plan.empty())
        return;
    QTextCursor cursor(DestinationDocument());
    cursor.beginEditBlock();
    for (const Filling &filling : plan)
        SetTextField(cursor, int(filling.line), filling.translation);
    cursor.endEditBlock();
}
