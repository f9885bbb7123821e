#include "window/panestatuses.h"

#include "window/panebox.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <future>

namespace {

// An edit that brings more lines than this is judged from the whole texts,
// which is cheaper than reading its lines one by one.
constexpr int LinesOfAnEdit = 1000;

} // namespace

PaneStatuses::PaneStatuses(PaneBox *source, PaneBox *destination, QObject *parent)
    : QObject(parent),
      m_panes{source, destination},
      m_statuses([this](Side side, qsizetype line) {
          return Document(side)->findBlockByNumber(int(line)).text();
      })
{
    m_statuses.SetChecks(AllChecks);
    for (Side side : {Side::Source, Side::Destination}) {
        connect(Document(side), &QTextDocument::contentsChange, this,
                [this, side](int position, int, int added) { DocumentChanged(side, position, added); });
    }
    RecomputeAll();
}

const QTextDocument *PaneStatuses::Document(Side side) const
{
    return m_panes[size_t(side)]->Widget()->document();
}

std::pair<QString, QString> PaneStatuses::Texts() const
{
    // Reentrant: each document is read by one thread.
    const QTextDocument *source = Document(Side::Source);
    std::future<QString> sourceText =
        std::async(source->characterCount() > 1 << 16 ? std::launch::async : std::launch::deferred,
                   [source] { return source->toRawText(); });
    QString destinationText = Document(Side::Destination)->toRawText();
    return {sourceText.get(), std::move(destinationText)};
}

void PaneStatuses::RecomputeAll()
{
    // The texts are read once, and not kept.
    const auto [sourceText, destinationText] = Texts();
    m_statuses.Recompute(sourceText, destinationText, QChar::ParagraphSeparator);
    emit Updated();
    emit Recomputed();
}

void PaneStatuses::SetEarlier(const EarlierTexts *earlier, bool judge)
{
    m_statuses.SetEarlier(earlier);
    if (judge)
        RecomputeAll();
}

void PaneStatuses::JudgeAgain(Side side, qsizetype line)
{
    if (line < 0 || line >= m_statuses.LineCount(side))
        return;
    m_statuses.JudgeAgain(side, line, 1);
    emit Updated();
    emit LinesReplaced(side, line, 1, 1);
}

void PaneStatuses::JudgeAgain(Side side, const std::vector<qsizetype> &lines)
{
    m_statuses.JudgeAgain(side, lines);
    emit Updated();
    emit Recomputed();
}

void PaneStatuses::SetChecks(CheckSet on)
{
    if (on == m_statuses.Checks())
        return;
    const auto [source, destination] = Texts();
    m_statuses.SetChecks(on, source, destination, QChar::ParagraphSeparator);
    Judged(-1);
}

bool PaneStatuses::IgnoreWarnings(qsizetype line)
{
    if (!m_statuses.IgnoreWarnings(line))
        return false;
    Judged(line);
    return true;
}

bool PaneStatuses::AcceptAsTranslated(qsizetype line)
{
    if (!m_statuses.AcceptAsTranslated(line))
        return false;
    Judged(line);
    PartnersChanged(Side::Destination, line, 1);
    return true;
}

void PaneStatuses::Judged(qsizetype line)
{
    emit Updated();
    // The viewers read the line again as though it was edited.
    if (line >= 0)
        emit LinesReplaced(Side::Destination, line, 1, 1);
    else
        emit Recomputed();
}

void PaneStatuses::PartnersChanged(Side side, qsizetype first, qsizetype count)
{
    // Their statuses may stand, but their reasons name other lines: the
    // viewers read them again as though they were edited.
    for (qint32 line : m_statuses.PartnersChanged()) {
        if (side != Side::Destination || line < first || line >= first + count)
            emit LinesReplaced(Side::Destination, line, 1, 1);
    }
}

void PaneStatuses::DocumentChanged(Side side, int position, int added)
{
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
    if (m_statuses.Replace(side, first.blockNumber(), removed, texts)) {
        emit Updated();
        emit LinesReplaced(side, first.blockNumber(), removed, lines);
        PartnersChanged(side, first.blockNumber(), lines);
    } else {
        RecomputeAll();
    }
}
