#pragma once

// The Destination's commands that keep it in step with the Source, in its
// context menu and Ctrl+B: copy the Source's text into a line, add the lines
// the Destination lacks, remove those the Source does not have, fill
// untranslated lines from identical Source texts, and use another keyword's
// translation for one line. Each is one undo step and changes only the lines
// it names, through the pane's one edit path (PaneBox::Apply), so that the
// statuses follow the change as they follow typing (analysis/instep.h plans
// them).

#include "analysis/textedit.h"

#include <QObject>
#include <QPointer>
#include <QShortcut>
#include <QString>

#include <optional>

class PaneBox;
class PaneMenu;
class QMenu;
class QTextDocument;
class StatusMarks;
class TranslationStatuses;

class InStepCommands : public QObject
{
    Q_OBJECT
public:
    // Commands of `destination` over `source`, judged by the statuses of
    // `marks`; a section of `menu`, the Destination's menu. A child of
    // `parent`, which goes before `marks` does.
    InStepCommands(PaneBox *source, PaneBox *destination, const StatusMarks &marks, PaneMenu &menu,
                   QObject *parent);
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

private:
    void AddSection(QMenu &menu, int position);
    const TranslationStatuses &Statuses() const;
    QTextDocument *SourceDocument() const;
    QTextDocument *DestinationDocument() const;
    // What makes `text` the text field of Destination line `line`, at its
    // offset in the text; none when the line has no keyword.
    std::optional<TextEdit> TextFieldEditOf(int line, QStringView text) const;

    PaneBox *m_source;
    PaneBox *m_destination;
    const StatusMarks &m_marks;
    // A child of the Destination's widget, which may go first.
    QPointer<QShortcut> m_copyShortcut;
};
