#include "window/translationsession.h"

#include "analysis/entry.h"
#include "analysis/reasons.h"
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

TranslationSession::TranslationSession(PaneBox *source, PaneBox *destination, QObject *parent)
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

const QTextDocument *TranslationSession::Document(Side side) const
{
    return m_panes[size_t(side)]->Widget()->document();
}

QString TranslationSession::LineText(Side side, qsizetype line) const
{
    return Document(side)->findBlockByNumber(int(line)).text();
}

QString TranslationSession::Explanation(Side side, qsizetype line) const
{
    const TranslationStatus status = m_statuses.Status(side, line);
    if (status == TranslationStatus::None)
        return QString();
    const auto read = [this](Side each, qsizetype at) { return LineText(each, at); };
    return StatusName(status) + QStringLiteral(": ") + StatusReason(m_statuses, side, line, read);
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

std::pair<QString, QString> TranslationSession::Texts() const
{
    // Reentrant: each document is read by one thread.
    const QTextDocument *source = Document(Side::Source);
    std::future<QString> sourceText =
        std::async(source->characterCount() > 1 << 16 ? std::launch::async : std::launch::deferred,
                   [source] { return source->toRawText(); });
    QString destinationText = Document(Side::Destination)->toRawText();
    return {sourceText.get(), std::move(destinationText)};
}

void TranslationSession::RecomputeAll()
{
    // The texts are read once, and not kept.
    const auto [sourceText, destinationText] = Texts();
    m_statuses.Recompute(sourceText, destinationText, QChar::ParagraphSeparator);
    emit Updated();
    emit Recomputed();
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
    m_statuses.JudgeAgain(side, line, 1);
    emit Updated();
    emit LinesReplaced(side, line, 1, 1);
}

void TranslationSession::JudgeAgain(Side side, const std::vector<qsizetype> &lines)
{
    m_statuses.JudgeAgain(side, lines);
    emit Updated();
    emit Recomputed();
}

void TranslationSession::SetChecks(CheckSet on)
{
    if (on == m_statuses.Checks())
        return;
    const auto [source, destination] = Texts();
    m_statuses.SetChecks(on, source, destination, QChar::ParagraphSeparator);
    Judged(-1);
}

bool TranslationSession::IgnoreWarnings(qsizetype line)
{
    if (!m_statuses.IgnoreWarnings(line))
        return false;
    Judged(line);
    return true;
}

bool TranslationSession::AcceptAsTranslated(qsizetype line)
{
    if (!m_statuses.AcceptAsTranslated(line))
        return false;
    Judged(line);
    PartnersChanged(Side::Destination, line, 1);
    return true;
}

void TranslationSession::Judged(qsizetype line)
{
    emit Updated();
    // The viewers read the line again as though it was edited.
    if (line >= 0)
        emit LinesReplaced(Side::Destination, line, 1, 1);
    else
        emit Recomputed();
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
