#pragma once

// The Destination's commands that keep it in step with the Source, in its
// context menu and Ctrl+B: copy the Source's text into a line, add the lines
// the Destination lacks, remove those the Source does not have, fill
// untranslated lines from identical Source texts, and use another keyword's
// translation for one line. Each is one undo step and changes only the lines
// it names, through the session's one edit path (TranslationSession::Apply),
// so that the statuses follow the change as they follow typing
// (analysis/instep.h plans them).

#include "analysis/side.h"
#include "analysis/textedit.h"

#include <QObject>
#include <QPointer>
#include <QShortcut>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class PaneMenu;
class QAction;
class QMenu;
class QTextDocument;
class TranslationSession;
class TranslationStatuses;

class InStepCommands : public QObject
{
    Q_OBJECT
public:
    // Commands of the Destination of `session` over its Source, judged by its
    // statuses; a section of `menu`, the Destination's menu. A child of
    // `parent`, which goes before `session` does.
    InStepCommands(TranslationSession &session, PaneMenu &menu, QObject *parent);
    // Takes Ctrl+B away again.
    ~InStepCommands() override;

    // The text field of Destination line `line` becomes the Source's text for
    // its keyword; the caret goes after it. Nothing happens when the keyword
    // is empty or not in the Source.
    void CopySourceText(int line);
    void AddMissing();
    void RemoveUnknown();
    void FillIdentical();
    // The text field of Destination line `line` becomes `text`; the caret goes after it.
    void UseTranslation(int line, const QString &text);

    // The line of the Destination's caret.
    int CaretLine() const;

signals:
    // The section of `menu` shows its counts and offers: at once for short
    // texts, once they are counted aside for long ones.
    void SectionCompleted(QMenu *menu);

private:
    // What the section shows that needs the texts: the offers of the line
    // (each translation and its keyword) and the number of lines to fill.
    struct Counted {
        std::vector<std::pair<QString, QString>> offers;
        qsizetype fill = 0;
    };
    static Counted Count(const TranslationStatuses &statuses, const QString &source, const QString &destination,
                         int line);
    // The offers go in before `offersEnd`, the count into `fill`.
    void ShowCounted(QMenu &menu, QAction *offersEnd, QAction *fill, int line, const Counted &counted);
    void AddSection(QMenu &menu, int position);
    const TranslationStatuses &Statuses() const;
    const QTextDocument *DestinationDocument() const;
    // The text of a pane as it stands, its lines ended with LineSeparator;
    // shared, not copied.
    QString Snapshot(Side side) const;
    // What makes `text` the text field of Destination line `line`, at its
    // offset in the text; none when the line has no keyword.
    std::optional<TextEdit> TextFieldEditOf(int line, QStringView text) const;

    TranslationSession &m_session;
    // A child of the Destination's widget, which may go first.
    QPointer<QShortcut> m_copyShortcut;
};
