/*
 * Shows the session's translation statuses in the two panes and moves between marked lines by key.
 * The constructor gives each pane one Providers object, which the pane asks for colours and tips
 * and which reads the session's present statuses at each call. The session's Updated signal leads
 * to Refresh, which compares revisions and tells a pane to redraw only when its side has changed.
 * The panes hold plain pointers to the providers, so these must be taken back before the providers
 * go.
 */
#include "assist/statusmarks.h"

#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/paneedit.h"
#include "window/translationsession.h"

#include "analysis/reasons.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTextDocument>

#include <vector>

static_assert(StatusMarks::StripWidth == PaneEdit::LineMarkWidth);

// The statuses of one pane as its line marks and its overview's ticks.
class StatusMarks::Providers : public LineMarkProvider, public OverviewProvider
{
public:
    Providers(const TranslationSession &session, Side side)
        : m_session(session), m_side(side)
    {
    }

    QColor LineMark(qsizetype line) const override
    {
        // A line at or past the status count gets an invalid colour, and below an empty tip,
        // instead of a lookup out of range.
        return line < Statuses().LineCount(m_side) ? StatusMarks::ColourOf(Statuses().Status(m_side, line)) : QColor();
    }
    QString LineMarkTip(qsizetype line) const override
    {
        return line < Statuses().LineCount(m_side) ? m_session.Explanation(m_side, line) : QString();
    }

    qsizetype OverviewLines() const override { return Statuses().LineCount(m_side); }
    qsizetype FirstTicked(qsizetype from, qsizetype to) const override
    {
        return Statuses().FirstMarked(m_side, from, to);
    }
    QColor TickColour(qsizetype line) const override
    {
        return StatusMarks::ColourOf(Statuses().Status(m_side, line));
    }
    QString TickTip(qsizetype line) const override
    {
        return QStringLiteral("Line %1: ").arg(line + 1) + m_session.Explanation(m_side, line);
    }

private:
    const TranslationStatuses &Statuses() const { return m_session.Statuses(); }

    const TranslationSession &m_session;
    Side m_side;
};

StatusMarks::StatusMarks(frmLanguage &window)
    : QObject(&window), m_statuses(*window.Session())
{
    Attach(Side::Source, window.rtbS);
    Attach(Side::Destination, window.rtbD);
    connect(&m_statuses, &TranslationSession::Updated, this, &StatusMarks::Refresh);
    // An Updated sent before the connection above went unheard, so the statuses the session
    // already holds are taken up here.
    Refresh();

    // Like the toolbar's shortcuts: held down, a key moves once.
    const auto addShortcut = [this, &window](QKeySequence keys, bool forward) {
        auto *shortcut = new QShortcut(keys, &window);
        m_shortcuts.push_back(shortcut);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, [this, forward] { MoveToMarked(forward); });
    };
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), true);
    addShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J), false);
}

StatusMarks::~StatusMarks()
{
    // The shortcuts are children of the window, not of this object, and would stay behind with it.
    qDeleteAll(m_shortcuts);
    for (Pane &pane : m_panes)
        pane.edit->RemoveProviders(this);
}

void StatusMarks::Attach(Side side, PaneBox *box)
{
    Pane &pane = PaneOf(side);
    pane.box = box;
    pane.edit = qobject_cast<PaneEdit *>(box->Widget());
    Q_ASSERT(pane.edit);
    pane.providers = std::make_unique<Providers>(m_statuses, side);
    // The first argument is the key under which the destructor removes both providers again.
    pane.edit->AddLineMarks(this, pane.providers.get());
    pane.edit->AddOverview(this, pane.providers.get());
}

void StatusMarks::Refresh()
{
    if (m_statuses.Statuses().Revision() == m_shownRevision)
        return;
    std::vector<qint32> changed;
    for (Side side : {Side::Source, Side::Destination}) {
        Pane &pane = PaneOf(side);
        changed.clear();
        // False means the changed lines cannot be listed, and the whole overview is redone; true
        // with an empty list leaves this pane alone.
        const bool known = m_statuses.Statuses().ChangedSince(side, m_shownRevision, changed);
        if (known && changed.empty())
            continue;
        pane.edit->UpdateLineMarks();
        if (known)
            pane.edit->UpdateOverview(pane.providers.get(), changed);
        else
            pane.edit->UpdateOverview();
        const QString description = Description(side);
        if (pane.edit->accessibleDescription() != description)
            pane.edit->setAccessibleDescription(description);
    }
    // Set only after both panes are compared with the old revision; set within the loop, it would
    // hide the second pane's changes.
    m_shownRevision = m_statuses.Statuses().Revision();
}

QString StatusMarks::Description(Side side) const
{
    QStringList parts;
    for (TranslationStatus status : StatusesOf(side)) {
        // A status without lines is left out: counts of 3, 0 and 1 give two parts, no counts an
        // empty text.
        if (const qsizetype count = m_statuses.Statuses().Count(side, status))
            parts << QString::number(count) + u' ' + StatusName(status).toLower();
    }
    return parts.join(QStringLiteral(", "));
}

QColor StatusMarks::ColourOf(TranslationStatus status)
{
    // Told apart by readers with any kind of colour blindness.
    switch (status) {
    case TranslationStatus::Untranslated:
        return QColor(0xE6, 0x9F, 0x00);
    case TranslationStatus::Outdated:
        return QColor(0x00, 0x72, 0xB2);
    case TranslationStatus::Missing:
        return QColor(0x56, 0xB4, 0xE9);
    case TranslationStatus::Unknown:
        return QColor(0x99, 0x99, 0x99);
    case TranslationStatus::Duplicate:
        return QColor(0xD5, 0x5E, 0x00);
    case TranslationStatus::Mismatched:
        return QColor(0xCC, 0x79, 0xA7);
    case TranslationStatus::Warning:
        return QColor(0x00, 0x9E, 0x73);
    case TranslationStatus::None:
        break;
    }
    // An unmarked line gets an invalid colour, the same answer as LineMark gives past the last
    // line.
    return QColor();
}

void StatusMarks::MoveToMarked(bool forward)
{
    for (Side side : {Side::Source, Side::Destination}) {
        Pane &pane = PaneOf(side);
        // The shortcuts work in the whole window; with the focus in neither pane the loop ends and
        // nothing moves.
        if (!pane.edit->hasFocus())
            continue;
        const QTextDocument *document = pane.edit->document();
        const qsizetype line = document->findBlock(int(pane.box->SelStart())).blockNumber();
        const qsizetype target = m_statuses.Statuses().NextMarked(side, line, forward);
        if (target < 0)
            return;
        m_statuses.SelectTextField(side, target);
        return;
    }
}
