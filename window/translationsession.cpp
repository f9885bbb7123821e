#include "window/translationsession.h"

#include "analysis/entry.h"
#include "analysis/reasons.h"
#include "window/panebox.h"

#include <QFuture>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// An edit that brings more lines than this is judged from the whole texts,
// which is cheaper than reading its lines one by one.
constexpr int LinesOfAnEdit = 1000;

} // namespace

TranslationSession::TranslationSession(PaneBox *source, PaneBox *destination, QObject *parent)
    : QObject(parent),
      m_panes{source, destination},
      m_statuses(Reader())
{
    m_statuses.SetChecks(AllChecks);
    // The changes of a change taken line by line are noted for its viewers.
    m_statuses.SetObserver([this](Side side, qsizetype line, TranslationStatus before, TranslationStatus after) {
        if (m_noting)
            m_changes.Note(side, line, before, after);
    });
    for (Side side : {Side::Source, Side::Destination}) {
        connect(Document(side), &QTextDocument::contentsChange, this,
                [this, side](int position, int, int added) { DocumentChanged(side, position, added); });
    }
    RecomputeAll();
}

const QTextDocument *TranslationSession::Document(Side side) const
{
    return m_panes[size_t(side)]->Widget()->document();
}

QString TranslationSession::LineText(Side side, qsizetype line) const
{
    return Document(side)->findBlockByNumber(int(line)).text();
}

TranslationStatuses::LineReader TranslationSession::Reader() const
{
    return [this](Side side, qsizetype line) { return LineText(side, line); };
}

QString TranslationSession::Explanation(Side side, qsizetype line) const
{
    const TranslationStatus status = m_statuses.Status(side, line);
    if (status == TranslationStatus::None)
        return QString();
    return StatusName(status) + QStringLiteral(": ") + StatusReason(m_statuses, side, line, Reader());
}

void TranslationSession::SelectTextField(Side side, qsizetype line)
{
    const QTextBlock block = Document(side)->findBlockByNumber(int(line));
    const EntryFields fields = SplitEntry(block.text());
    const qsizetype start = block.position() + fields.textStart;
    Box(side)->ShowSelection(start, start + fields.text.size());
}

void TranslationSession::Apply(Side side, const std::vector<TextEdit> &edits, qsizetype caret)
{
    Box(side)->Apply(edits, caret);
}

TextSnapshot TranslationSession::Snapshot(Side side) const
{
    TextSnapshot &kept = m_snapshots[size_t(side)];
    if (kept.revision != TextRevision(side))
        kept = Current(side);
    return kept;
}

TextSnapshot TranslationSession::Current(Side side) const
{
    const TextSnapshot &kept = m_snapshots[size_t(side)];
    if (kept.revision == TextRevision(side))
        return kept;
    return {Document(side)->toRawText(), TextRevision(side)};
}

std::pair<TextSnapshot, TextSnapshot> TranslationSession::Texts() const
{
    // Reentrant: each document is read by one thread; a long Source is read
    // on the pool while this thread reads the Destination.
    const QTextDocument *source = Document(Side::Source);
    const bool kept = m_snapshots[size_t(Side::Source)].revision == TextRevision(Side::Source);
    if (kept || source->characterCount() <= 1 << 16)
        return {Current(Side::Source), Current(Side::Destination)};
    QFuture<QString> sourceText =
        QtConcurrent::run(QThreadPool::globalInstance(), [source] { return source->toRawText(); });
    TextSnapshot destination = Current(Side::Destination);
    return {TextSnapshot{sourceText.result(), TextRevision(Side::Source)}, std::move(destination)};
}

void TranslationSession::RecomputeAll()
{
    // The texts are read once, and not kept.
    const auto [source, destination] = Texts();
    m_statuses.Recompute(source.text, destination.text, QChar::ParagraphSeparator);
    Renewed(source);
    emit Updated();
    emit Recomputed();
}

void TranslationSession::Renewed(const TextSnapshot &source)
{
    m_changes.Clear();
    m_progress.Build(m_statuses, Reader(), source);
}

void TranslationSession::Taking()
{
    m_changes.Clear();
    m_changesFrom = m_statuses.Revision();
    ++m_changesTaken;
    m_noting = true;
}

void TranslationSession::Took(Side side, qsizetype first, qsizetype removed, qsizetype added)
{
    m_noting = false;
    m_changes.Settle();
    m_progress.Follow(m_statuses, Reader(), side, first, removed, added, m_changes);
    const quint64 taken = m_changesTaken;
    emit Updated();
    emit LinesReplaced(side, first, removed, added);
    // A viewer may have made another change meanwhile, which told its own.
    for (Side each : {Side::Source, Side::Destination}) {
        if (m_changesTaken == taken && !m_changes.Of(each).empty())
            emit Changed(each, m_changes.Of(each));
    }
}

void TranslationSession::SetEarlier(const EarlierTexts *earlier, bool judge)
{
    m_statuses.SetEarlier(earlier);
    if (judge)
        RecomputeAll();
}

void TranslationSession::JudgeAgain(Side side, qsizetype line)
{
    if (line < 0 || line >= m_statuses.LineCount(side))
        return;
    Taking();
    m_statuses.JudgeAgain(side, line, 1);
    Took(side, line, 1, 1);
}

void TranslationSession::JudgeAgain(Side side, const std::vector<qsizetype> &lines)
{
    m_statuses.JudgeAgain(side, lines);
    Renewed(Current(Side::Source));
    emit Updated();
    emit Recomputed();
}

void TranslationSession::SetChecks(CheckSet on)
{
    if (on == m_statuses.Checks())
        return;
    const auto [source, destination] = Texts();
    m_statuses.SetChecks(on, source.text, destination.text, QChar::ParagraphSeparator);
    Renewed(source);
    emit Updated();
    emit Recomputed();
}

bool TranslationSession::IgnoreWarnings(qsizetype line)
{
    Taking();
    if (!m_statuses.IgnoreWarnings(line)) {
        m_noting = false;
        return false;
    }
    Judged(line);
    return true;
}

bool TranslationSession::AcceptAsTranslated(qsizetype line)
{
    Taking();
    if (!m_statuses.AcceptAsTranslated(line)) {
        m_noting = false;
        return false;
    }
    Judged(line);
    PartnersChanged(Side::Destination, line, 1);
    return true;
}

void TranslationSession::Judged(qsizetype line)
{
    // The viewers read the line again as though it was edited.
    Took(Side::Destination, line, 1, 1);
}

void TranslationSession::PartnersChanged(Side side, qsizetype first, qsizetype count)
{
    // Their statuses may stand, but their reasons name other lines: the
    // viewers read them again as though they were edited.
    for (qint32 line : m_statuses.PartnersChanged()) {
        if (side != Side::Destination || line < first || line >= first + count)
            emit LinesReplaced(Side::Destination, line, 1, 1);
    }
}

void TranslationSession::DocumentChanged(Side side, int position, int added)
{
    // The kept snapshot is of the text before.
    ++m_textRevisions[size_t(side)];
    m_snapshots[size_t(side)] = TextSnapshot();
    // The edit lies in the lines from the one at `position` to the one at its
    // end; the change in the number of lines tells how many lines it replaced.
    const QTextDocument *document = Document(side);
    const QTextBlock first = document->findBlock(position);
    const QTextBlock last = document->findBlock(std::min(position + added, document->characterCount() - 1));
    const qsizetype lines = qsizetype(last.blockNumber()) - first.blockNumber() + 1;
    const qsizetype removed = lines - (document->blockCount() - m_statuses.LineCount(side));
    if (!first.isValid() || !last.isValid() || lines > LinesOfAnEdit) {
        RecomputeAll();
        return;
    }
    QStringList texts;
    texts.reserve(lines);
    for (QTextBlock block = first; texts.size() < lines; block = block.next())
        texts << block.text();
    Taking();
    if (m_statuses.Replace(side, first.blockNumber(), removed, texts)) {
        Took(side, first.blockNumber(), removed, lines);
        PartnersChanged(side, first.blockNumber(), lines);
    } else {
        m_noting = false;
        RecomputeAll();
    }
}
