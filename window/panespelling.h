#pragma once

// Spell checking of a pane: a red wavy underline under each misspelt word of
// the text fields on screen, and the context menu that mends one.
//
// The underlines are extra selections of the widget (QPlainTextEdit draws
// them with the text), made for the visible paragraphs only, whenever the
// widget is about to repaint after a scroll, an edit or a relayout. The
// document, its undo history and its change signals never see them.
// Extra selections that others set on the widget stay; those of this object
// carry a property of their own.

#include "spell/spellchecker.h"
#include "spell/words.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <memory>

class QContextMenuEvent;
class QPlainTextEdit;

class PaneSpelling : public QObject
{
    Q_OBJECT
public:
    // Checks `edit` with `checker`; a child of `edit`.
    PaneSpelling(QPlainTextEdit *edit, std::unique_ptr<SpellChecker> checker);
    ~PaneSpelling() override;

    // Spell checking of `edit` in the language of this process's locale, with
    // a dictionary of `folder`; none, and nothing changes, without one.
    static PaneSpelling *ForLocale(QPlainTextEdit *edit,
                                   const QString &folder = QString::fromLatin1(SystemDictionaryFolder));

    // How a misspelt word is underlined.
    static QTextCharFormat UnderlineFormat();
    // Whether an extra selection is one of the underlines.
    static bool IsUnderline(const QTextEdit::ExtraSelection &selection);

    SpellChecker &Checker() { return *m_checker; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ParagraphUnderlines {
        QString text;
        QList<WordSpan> words;
        QList<QTextEdit::ExtraSelection> selections;
    };

    void Refresh();
    ParagraphUnderlines Underline(int number, const QTextBlock &block);
    // The misspelt word at a document position, selected; null when none.
    QTextCursor MisspeltWordAt(int position);
    bool ShowMenu(QContextMenuEvent *event, int position);
    void ShowMenuAtCaret();
    void Replace(QTextCursor word, const QString &was, const QString &with);

    QPlainTextEdit *m_edit;
    std::unique_ptr<SpellChecker> m_checker;
    // What the underlines on screen were made for.
    struct Key {
        int first = -1;
        int last = -1;
        quint64 changes = 0;
        int ignored = 0;
        int width = 0;
        friend bool operator==(const Key &, const Key &) = default;
    } m_key;
    quint64 m_changes = 0;
    bool m_refreshing = false;
    // The paragraphs on screen by number, as last underlined.
    QHash<int, ParagraphUnderlines> m_paragraphs;
};
