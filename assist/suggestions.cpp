/*
 * Offers translations of alike Source texts for the Destination line with the caret and writes the
 * chosen one into that line. A change of the open pair sets a flag and starts a timer, and Reindex
 * then builds the indexes on a worker thread. Follow finds the Source text for the caret's line,
 * and LookUp searches all indexes on a worker and fills the model. Workers use snapshots and post
 * their results to the GUI thread, where the members are changed. Each lookup and each indexing of
 * the pair has its own stop flag, set when a newer one starts, and m_memoryRevision tells Follow
 * that the same line needs a new lookup.
 */
#include "assist/suggestions.h"

#include "analysis/analysis.h"
#include "analysis/entry.h"
#include "analysis/instep.h"
#include "assist/beside.h"
#include "files/codepage.h"
#include "files/languagefile.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/qtdialogs.h"
#include "window/translationsession.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString NoSuggestion = QStringLiteral("No suggestion");

// The memories looked in, in the order their ties go.
enum Memory { ThisFileMemory, EarlierMemory, FirstFileMemory };

// Translated lines are memory: not those still to translate, nor those of a
// keyword the Source does not have; an outdated one is the translation of
// the earlier Source's text, not of the Source's.
bool IsMemory(TranslationStatus status, bool ofEarlierSource)
{
    // An Outdated line passes only with ofEarlierSource true; Duplicate, Mismatched, Warning and
    // None pass either way.
    return status != TranslationStatus::Untranslated && status != TranslationStatus::Unknown
           && (ofEarlierSource || status != TranslationStatus::Outdated);
}

// Suggestions 1 ... 5 have keys.
constexpr int UsedByKeys = 5;

// How long the caret rests on a line before its suggestions are looked up:
// a translator reading on with the arrow keys starts no lookup at each line.
constexpr int RestDelay = 350;

// How long the open pair rests after a change before it is indexed again.
constexpr int ReindexDelay = 600;

// `text` with each differing span in brackets, as a screen reader reads it.
QString Bracketed(const QString &text, const std::vector<TokenSpan> &spans)
{
    // The spans must be in ascending order and must not overlap, since each plain piece runs from
    // the end of the last span to the start of the next. "one two three" with a span at 4 of
    // length 3 gives "one [two] three".
    QString result;
    qsizetype at = 0;
    for (const TokenSpan &span : spans) {
        result += QStringView(text).sliced(at, span.start - at);
        result += u'[';
        result += QStringView(text).sliced(span.start, span.length);
        result += u']';
        at = span.start + span.length;
    }
    result += QStringView(text).sliced(at);
    return result;
}

// A Source cell: its differing words bold.
class DifferingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QList<int> spans = index.data(SuggestionsModel::DifferingRole).value<QList<int>>();
        if (spans.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        // With its text taken out, the style draws the background, selection and focus alone; the
        // text follows piece by piece in two fonts.
        item.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(3, 0, -3, 0);
        painter->save();
        // The pieces are not shortened to fit, so the clip keeps a long text out of the next
        // column.
        painter->setClipRect(area);
        const bool selected = item.state & QStyle::State_Selected;
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        QFont plain = item.font;
        QFont bold = plain;
        bold.setBold(true);
        int x = area.left();
        auto draw = [&](qsizetype from, qsizetype to, const QFont &font) {
            // Empty pieces come up when a span begins the text, ends it or touches the span
            // before.
            if (to <= from)
                return;
            const QString piece = text.mid(from, to - from);
            painter->setFont(font);
            // QRect::right() is left plus width minus 1, hence the + 1: an area from 10 with width
            // 100 has right 109, and at x = 10 the piece gets all 100 pixels.
            painter->drawText(QRect(x, area.top(), area.right() - x + 1, area.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece);
            // Each piece starts where the last one ended, measured in that piece's own font, as
            // bold runs wider than plain.
            x += QFontMetrics(font).horizontalAdvance(piece);
        };
        qsizetype at = 0;
        // The list holds start and length in turn. For "one two three", {0, 3, 8, 5} draws 0 to 3
        // bold, 3 to 8 plain and 8 to 13 bold.
        for (qsizetype i = 0; i + 1 < spans.size(); i += 2) {
            draw(at, spans[i], plain);
            draw(spans[i], spans[i] + spans[i + 1], bold);
            at = spans[i] + spans[i + 1];
        }
        draw(at, text.size(), plain);
        painter->restore();
    }
};

} // namespace

void SuggestionsModel::Show(qsizetype line, std::vector<Row> rows)
{
    // Row count and cells change together, so views are told by a reset; Build's handler for it
    // also sets or clears the span of the "No suggestion" row.
    beginResetModel();
    m_line = line;
    m_rows = std::move(rows);
    endResetModel();
}

void SuggestionsModel::Clear()
{
    // Line -1 stands for nothing looked up: rowCount then gives 0 and Use refuses each row.
    Show(-1, {});
}

int SuggestionsModel::rowCount(const QModelIndex &parent) const
{
    // With none, one row says so; before a line is looked up, nothing.
    if (parent.isValid() || m_line < 0)
        return 0;
    return std::max(1, int(m_rows.size()));
}

int SuggestionsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SuggestionsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // A valid index without rows can only be the message row, so m_rows must not be indexed below
    // this point until this is ruled out.
    if (m_rows.empty()) {
        if ((role == Qt::DisplayRole || role == Qt::AccessibleTextRole) && index.column() == 0)
            return NoSuggestion;
        return {};
    }
    const Row &row = m_rows[size_t(index.row())];
    const Suggestion &suggestion = row.suggestion;
    // Flattened to start and length in turn, the form DifferingDelegate::paint reads back.
    if (role == DifferingRole && index.column() == SourceColumn) {
        QList<int> spans;
        for (const TokenSpan &span : row.differing)
            spans << int(span.start) << int(span.length);
        return QVariant::fromValue(spans);
    }
    // Bold cannot be heard, so a screen reader gets the brackets; this must come before the
    // switch, which would return the bare text.
    if (role == Qt::AccessibleTextRole && index.column() == SourceColumn)
        return Bracketed(suggestion.source, row.differing);
    if (role == Qt::TextAlignmentRole && index.column() == MatchColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case MatchColumn:
        return QStringLiteral("%1%").arg(suggestion.similarity);
    case SourceColumn:
        return suggestion.source;
    case TranslationColumn:
        return suggestion.translation;
    case FromColumn:
        return row.from;
    }
    return {};
}

QVariant SuggestionsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case MatchColumn:
        return QStringLiteral("Match");
    case SourceColumn:
        return QStringLiteral("Source");
    case TranslationColumn:
        return QStringLiteral("Translation");
    case FromColumn:
        return QStringLiteral("From");
    }
    return {};
}

Suggestions::Suggestions(frmLanguage &window, TranslationSession &session)
    : QDialog(&window, Qt::Tool), m_window(window), m_session(session), m_model(new SuggestionsModel(this))
{
    setObjectName(QStringLiteral("suggestions"));
    setWindowTitle(QStringLiteral("Suggestions"));
    setModal(false);
    // The path comes in as the place where the dialog starts and goes out as the chosen file; on
    // false it is left as it was.
    m_choose = [this](const QString &title, QString &path) {
        FileDialogState state{path};
        if (!ShowOpenFileDialog(this, title, FileFilter, state))
            return false;
        path = state.FileName;
        return true;
    };
    Build();
    m_reindexTimer = new QTimer(this);
    // Each change starts the timer over, so a burst of typing is indexed once: changes at 0 and
    // 400 ms lead to one Reindex at about 1000 ms.
    m_reindexTimer->setSingleShot(true);
    m_reindexTimer->setInterval(ReindexDelay);
    connect(m_reindexTimer, &QTimer::timeout, this, &Suggestions::Reindex);
    for (Side side : {Side::Source, Side::Destination})
        connect(m_session.Document(side), &QTextDocument::contentsChanged, this, &Suggestions::PairChanged);
    // An earlier Source taken up or let go judges every line anew.
    connect(&m_session, &TranslationSession::Recomputed, this, &Suggestions::PairChanged);
    m_restTimer = new QTimer(this);
    m_restTimer->setSingleShot(true);
    m_restTimer->setInterval(RestDelay);
    connect(m_restTimer, &QTimer::timeout, this, &Suggestions::Follow);
    PaneBox *destination = m_session.Box(Side::Destination);
    connect(destination, &PaneBox::SelChange, this, &Suggestions::CaretMoved);
    // Ctrl+1 ... Ctrl+5 in the Destination; held down, each writes once.
    for (int row = 0; row < UsedByKeys; ++row) {
        // As children of the pane's widget with WidgetShortcut, the keys answer only while that
        // widget has the focus. They exist while this window is hidden too, but the cleared model
        // then makes Use do nothing.
        auto *key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + row)), destination->Widget(), nullptr,
                                  nullptr, Qt::WidgetShortcut);
        key->setAutoRepeat(false);
        connect(key, &QShortcut::activated, this, [this, row] { Use(row); });
        m_keys.push_back(key);
    }
}

Suggestions::~Suggestions()
{
    // The pane's widget owns the keys and may have deleted them already; the QPointer is then
    // null, and deleting null does nothing.
    for (const QPointer<QShortcut> &key : m_keys)
        delete key;
    // Workers may still run after this and are not waited for. The flags end them early, and a
    // result already posted finds its QPointer null and is dropped. A flag is null until its first
    // run.
    for (const auto &stop : {m_stopLookup, m_stopIndexing}) {
        if (stop)
            *stop = true;
    }
}

void Suggestions::Build()
{
    auto *layout = new QVBoxLayout(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("suggestionRows"));
    m_table->setAccessibleName(QStringLiteral("Suggestions"));
    m_table->setModel(m_model);
    m_table->setItemDelegateForColumn(SuggestionsModel::SourceColumn, new DifferingDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    const int digit = m_table->fontMetrics().horizontalAdvance(u'0');
    // Widths are counted in digits of the table's font and so grow with it: with a digit 8 pixels
    // wide, 40 makes 320. The last column takes what is left.
    for (auto [column, width] : {std::pair(int(SuggestionsModel::MatchColumn), 7),
                                 {SuggestionsModel::SourceColumn, 40}, {SuggestionsModel::TranslationColumn, 40}})
        m_table->setColumnWidth(column, width * digit);
    // "No suggestion" across the row.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A span left from the message would stretch the first cell of a real suggestion over the
        // whole row.
        m_table->clearSpans();
        if (m_model->rowCount() == 1 && m_model->SuggestionCount() == 0)
            m_table->setSpan(0, 0, 1, SuggestionsModel::ColumnCount);
    });
    connect(m_table, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        // The "No suggestion" row can be activated as well, and must neither write nor move the
        // focus.
        if (m_model->SuggestionCount() == 0)
            return;
        Use(index.row());
        m_window.activateWindow();
        m_session.Box(Side::Destination)->Focus();
    });
    layout->addWidget(m_table, 1);

    auto *memories = new QLabel(QStringLiteral("&Memory files:"), this);
    layout->addWidget(memories);
    auto *files = new QHBoxLayout;
    m_memoryList = new QListWidget(this);
    m_memoryList->setObjectName(QStringLiteral("memoryFiles"));
    m_memoryList->setAccessibleName(QStringLiteral("Memory files"));
    m_memoryList->setMaximumHeight(5 * m_table->verticalHeader()->defaultSectionSize());
    memories->setBuddy(m_memoryList);
    files->addWidget(m_memoryList, 1);
    auto *buttons = new QVBoxLayout;
    m_add = new QPushButton(QStringLiteral("&Add a memory…"), this);
    m_add->setObjectName(QStringLiteral("addMemory"));
    // A push button in a QDialog is auto-default, and Enter would press it; switched off, Enter in
    // the table is left to the activated row.
    m_add->setAutoDefault(false);
    connect(m_add, &QPushButton::clicked, this, &Suggestions::AddMemory);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    m_remove->setObjectName(QStringLiteral("removeMemory"));
    m_remove->setAutoDefault(false);
    m_remove->setEnabled(false);
    connect(m_remove, &QPushButton::clicked, this, &Suggestions::RemoveMemory);
    connect(m_memoryList, &QListWidget::currentRowChanged, this, [this](int row) { m_remove->setEnabled(row >= 0); });
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    files->addLayout(buttons);
    layout->addLayout(files);

    // No F9 of its own: the main window's works in its tool windows too.
    resize(QSize(110 * digit, 14 * m_table->verticalHeader()->defaultSectionSize()).expandedTo(sizeHint()));
}

void Suggestions::Toggle()
{
    if (isVisible())
        hide();
    else
        Bring();
}

void Suggestions::Bring()
{
    OpenBeside(this, m_placed);
}

void Suggestions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // While the window is hidden, PairChanged sets only the flag, so the indexing put off is done
    // now. Otherwise the indexes still fit and a lookup is enough.
    if (m_pairChanged)
        Reindex();
    else
        Follow();
}

void Suggestions::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // The window system also sends a hide event when it minimises the window, which still counts
    // as visible then; its contents are kept.
    if (isVisible())
        return;
    // A hidden window looks nothing up, and forgets what it showed.
    m_reindexTimer->stop();
    m_restTimer->stop();
    // Only the lookup is stopped. An indexing under way may finish and keep its result for the
    // next showing, unless the pair changes first.
    if (m_stopLookup)
        *m_stopLookup = true;
    // Makes the next Follow differ from the last request, so that the caret's line is looked up
    // again even if it is the same one.
    m_askedLine = -1;
    m_model->Clear();
}

void Suggestions::Use(qsizetype row)
{
    const qsizetype line = m_model->Line();
    // The rows belong to the line they were looked up for. While the caret rests on a new line
    // before its lookup, the old rows still show, and using one would write another line's
    // translation here.
    if (line < 0 || row < 0 || row >= m_model->SuggestionCount() || line != CaretLine())
        return;
    Write(int(line), m_model->At(row).suggestion.translation);
}

void Suggestions::Write(int line, const QString &text)
{
    const QTextBlock block = m_session.Document(Side::Destination)->findBlockByNumber(line);
    std::optional<TextEdit> edit = TextFieldEdit(block.text(), text);
    if (!edit)
        return;
    // The edit comes back counted from the line's start and is applied in document positions: in a
    // block at 200, a start of 8 becomes 208, and a text of 5 characters puts the last argument at
    // 213.
    edit->start += block.position();
    m_session.Apply(Side::Destination, {*edit}, edit->start + edit->text.size());
}

qsizetype Suggestions::CaretLine() const
{
    return m_session.Box(Side::Destination)->CaretLineNumber();
}

void Suggestions::CaretMoved()
{
    if (!isVisible())
        return;
    // Within the line looked up for, typing changes nothing looked up.
    if (CaretLine() == m_askedLine) {
        // Follow returns without a lookup unless the line's Source text or the memories have
        // changed since the last request.
        Follow();
        return;
    }
    // A lookup for the line left is moot.
    if (m_stopLookup)
        *m_stopLookup = true;
    // Starts over at each move, so that only the line on which the caret stays for the whole delay
    // is looked up.
    m_restTimer->start();
}

void Suggestions::Follow()
{
    // Until the open pair is indexed, nothing is known to be alike.
    if (!isVisible() || !m_thisFile)
        return;
    const qsizetype line = CaretLine();
    // The Source's text for the line's keyword; none without it.
    QString text;
    const TranslationStatuses &statuses = m_session.Statuses();
    // A line the statuses do not cover keeps an empty text, like one whose keyword the Source
    // lacks.
    if (line < statuses.LineCount(Side::Destination)) {
        const qsizetype inSource = statuses.FirstWithKeyword(Side::Destination, line, Side::Source);
        if (inSource >= 0)
            text = SplitEntry(m_session.LineText(Side::Source, inSource)).text.toString();
    }
    // All three must match to skip the lookup: a new index raises the revision and so brings new
    // results for an unchanged line and text.
    if (line == m_askedLine && text == m_askedText && m_askedRevision == m_memoryRevision)
        return;
    LookUp(line, text);
}

void Suggestions::LookUp(qsizetype line, const QString &text)
{
    if (m_stopLookup)
        *m_stopLookup = true;
    // Noted when asked, not when answered, so that Follow does not start the same lookup again
    // while it is still running.
    m_askedLine = line;
    m_askedText = text;
    m_askedRevision = m_memoryRevision;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stopLookup = stop;
    // The order must follow the Memory enum, and names must run in step with it, as found.memory
    // picks the name. An index not there yet keeps its place as null, so the first added file is
    // at 2 even without an earlier Source.
    std::vector<std::shared_ptr<const MemoryIndex>> memories{m_thisFile, m_earlier};
    std::vector<QString> names{QStringLiteral("this file"), QStringLiteral("the earlier Source")};
    for (const MemoryFile &file : m_files) {
        memories.push_back(file.index);
        names.push_back(file.name);
    }
    // The captured shared pointers keep each index alive for the search, even if its file is
    // removed or the pair is indexed anew meanwhile.
    m_lookup = QtConcurrent::run([=, self = QPointer(this)] {
        std::vector<const MemoryIndex *> looked;
        for (const auto &memory : memories)
            looked.push_back(memory.get());
        std::vector<SuggestionsModel::Row> rows;
        for (Suggestion &found : Suggest(text, looked, 5, ThisFileMemory, line, stop.get())) {
            // Taken before found is moved into the row below, which leaves its texts unspecified.
            std::vector<TokenSpan> differing = DifferingTokens(text, found.source);
            QString from = QStringLiteral("%1, line %2").arg(names[size_t(found.memory)]).arg(found.line + 1);
            rows.push_back({std::move(found), std::move(from), std::move(differing)});
        }
        if (stop->load())
            return;
        // Posted to the application object, which lives in the GUI thread, because this dialog may
        // be gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, stop, line, rows = std::move(rows)]() mutable {
                // Checked again here, as a newer lookup may have started or the dialog closed
                // while the call waited in the queue. The dialog is destroyed in this same thread,
                // so it cannot vanish between check and use.
                if (!self || stop->load())
                    return;
                self->m_model->Show(line, std::move(rows));
                emit self->Shown();
            },
            Qt::QueuedConnection);
    });
}

void Suggestions::Reindex()
{
    m_reindexTimer->stop();
    // Cleared before the texts are taken: a change after this sets it again, and the finished
    // index is then known to be out of date.
    m_pairChanged = false;
    if (m_stopIndexing)
        *m_stopIndexing = true;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stopIndexing = stop;
    // Snapshots: the texts are shared, not copied, and the statuses they go with.
    const QString source = m_session.Box(Side::Source)->Text();
    const QString destination = m_session.Box(Side::Destination)->Text();
    const QString earlier = EarlierSource();
    std::vector<TranslationStatus> statuses = m_session.Statuses().Statuses(Side::Destination);
    m_indexing = QtConcurrent::run([=, self = QPointer(this), statuses = std::move(statuses)] {
        auto keep = [&statuses](bool ofEarlierSource) {
            return [&statuses, ofEarlierSource](qsizetype line) {
                // The statuses are those of the Destination's lines, taken along with its text; a
                // line beyond them is not used as memory.
                return line < qsizetype(statuses.size()) && IsMemory(statuses[size_t(line)], ofEarlierSource);
            };
        };
        auto thisFile = MemoryIndex::Build(source, destination, LineSeparator, keep(false), stop.get());
        std::shared_ptr<const MemoryIndex> earlierIndex;
        // Without an earlier Source the index stays null, and storing that below also lets go of
        // the one from before.
        if (!earlier.isEmpty())
            earlierIndex = MemoryIndex::Build(earlier, destination, LineSeparator, keep(true), stop.get());
        if (stop->load())
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, stop, thisFile, earlierIndex] {
                if (!self || stop->load())
                    return;
                // Built from texts that changed since: the index of the
                // texts as they are is on its way (or comes when shown).
                if (self->m_pairChanged)
                    return;
                self->m_thisFile = thisFile;
                self->m_earlier = earlierIndex;
                // Without the new revision, Follow would take the unchanged line and text as
                // already looked up and keep the old rows.
                ++self->m_memoryRevision;
                self->Follow();
            },
            Qt::QueuedConnection);
    });
}

QString Suggestions::EarlierSource() const
{
    return m_earlierSource ? m_earlierSource() : QString();
}

void Suggestions::SetEarlierSource(std::function<QString()> text)
{
    m_earlierSource = std::move(text);
    // Another earlier Source changes what the pair's memory holds just as an edit does, so it goes
    // the same way through flag and timer.
    PairChanged();
}

void Suggestions::PairChanged()
{
    m_pairChanged = true;
    if (isVisible())
        m_reindexTimer->start();
}

QString Suggestions::ReadFile(const QString &path)
{
    std::optional<LanguageFileText> read = LoadText(m_window, path);
    // A null text means that reading failed; AddMemory tests for null, not for empty, and gives up
    // without a further message.
    if (!read)
        return QString();
    // Told why its accented letters look wrong, as after opening a pane's file.
    if (read->looksLikeUtf8)
        m_window.ShowMessage(Utf8Warning(SystemCodePage()));
    return std::move(read->text);
}

void Suggestions::AddMemory()
{
    QString sourcePath;
    if (!m_choose(QStringLiteral("Memory Source"), sourcePath))
        return;
    const QString source = ReadFile(sourcePath);
    if (source.isNull())
        return;
    // The second dialog starts in the first file's folder: after D:/mem/a.txt the path handed in
    // is D:/mem/.
    QString translationPath = QFileInfo(sourcePath).absolutePath() + u'/';
    if (!m_choose(QStringLiteral("Memory translation"), translationPath))
        return;
    const QString translation = ReadFile(translationPath);
    if (translation.isNull())
        return;
    // The worker's result finds its file by this id, not by row or reference: adding or removing
    // files while it runs can shift the rows and move the vector's elements.
    const quint64 id = m_nextFileId++;
    MemoryFile &file = m_files.emplace_back(MemoryFile{id, QFileInfo(translationPath).fileName(), nullptr, {}});
    file.building = QtConcurrent::run([=, self = QPointer(this)] {
        // Built without a filter by status, unlike the open pair, and without a stop flag, so it
        // runs to its end even if the file is removed.
        auto index = MemoryIndex::Build(source, translation, LineSeparator);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, id, index] {
                if (!self)
                    return;
                for (MemoryFile &file : self->m_files) {
                    // If the file was removed meanwhile, no id matches and the index is dropped.
                    if (file.id == id) {
                        file.index = index;
                        ++self->m_memoryRevision;
                        self->ShowMemoryFiles();
                        self->Follow();
                    }
                }
            },
            Qt::QueuedConnection);
    });
    ShowMemoryFiles();
    // ShowMemoryFiles brings back the earlier selection, so the new file, last in the list, is
    // selected after it.
    m_memoryList->setCurrentRow(m_memoryList->count() - 1);
}

void Suggestions::RemoveMemory()
{
    const int row = m_memoryList->currentRow();
    if (row < 0 || row >= int(m_files.size()))
        return;
    // List rows and m_files are in the same order, so the row is the index. A lookup still running
    // holds its own pointer to the removed index.
    m_files.erase(m_files.begin() + row);
    ++m_memoryRevision;
    ShowMemoryFiles();
    Follow();
}

void Suggestions::ShowMemoryFiles()
{
    // Clearing the list loses the current row, so it is remembered first.
    const int current = m_memoryList->currentRow();
    m_memoryList->clear();
    for (const MemoryFile &file : m_files) {
        QString shown = QStringLiteral("%1 (indexing…)").arg(file.name);
        // A null index means that the worker has not delivered yet; its result calls this method
        // again to show the count.
        if (file.index) {
            const qsizetype pairs = file.index->PairCount();
            shown = pairs == 1 ? QStringLiteral("%1 (1 translation)").arg(file.name)
                               : QStringLiteral("%1 (%2 translations)").arg(file.name).arg(pairs);
        }
        m_memoryList->addItem(shown);
    }
    // Removing the last of three files leaves current at 2 and count at 2, so row 1 is selected;
    // an empty list gives -1, which is no row.
    m_memoryList->setCurrentRow(std::min(current, m_memoryList->count() - 1));
    // Set here too, because currentRowChanged is not sent when the row stays the same.
    m_remove->setEnabled(m_memoryList->currentRow() >= 0);
    // Sent after a file is added or removed, and once more when its index is ready.
    emit MemoriesChanged();
}
