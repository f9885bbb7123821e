#pragma once

// Go to (Ctrl+G): a small dialog with one field, "Line or keyword", that
// completes the keywords of the pane with the keyboard focus. A number goes
// to that line, a keyword to the first line with it (else the first whose
// keyword begins with it); that line's text field is selected and scrolled
// to the middle of the pane. Without such a line the dialog stays and says so.

#include "analysis/side.h"

#include <QAbstractListModel>
#include <QDialog>

#include <memory>
#include <vector>

class frmLanguage;
class PaneBox;
class QCompleter;
class QLabel;
class QLineEdit;

// The keywords of a pane that begin with what was typed: a stretch of the
// pane's keywords sorted, looked up as each character is typed, so that no
// list of every keyword is handed over or filtered.
class KeywordCompletions : public QAbstractListModel
{
    Q_OBJECT
public:
    using Keywords = std::shared_ptr<const std::vector<QString>>;
    using QAbstractListModel::QAbstractListModel;

    void SetKeywords(Keywords sorted);
    bool HasKeywords() const { return bool(m_keywords); }
    // The keywords that begin with `prefix`; none for an empty one.
    void SetPrefix(QStringView prefix);
    // The widest entry in `metrics`' font: the widest of the longest few.
    int WidestEntry(const QFontMetrics &metrics) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    Keywords m_keywords;
    qsizetype m_first = 0;
    qsizetype m_end = 0;
};

class GoToDialog : public QDialog
{
    Q_OBJECT
public:
    // A child window of `window`, hidden until opened.
    explicit GoToDialog(frmLanguage &window);

    // Shows the dialog for the pane with the keyboard focus (the Destination
    // when neither has it), its keywords gathered anew.
    void Open();
    // Goes to what the field holds; false (and the dialog says why) when no
    // line is there.
    bool Go();

    QString Status() const;
    // Whether the pane's keywords are gathered for the completions.
    bool KeywordsReady() const { return m_keywords->HasKeywords(); }
    QCompleter *Completer() const { return m_completer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowCompletions();

    frmLanguage &m_window;
    // The pane that the dialog was opened for.
    Side m_side = Side::Destination;
    PaneBox *m_pane = nullptr;
    // Placed beside the window when first shown; the user's place after that.
    bool m_placed = false;
    QLineEdit *m_field = nullptr;
    KeywordCompletions *m_keywords = nullptr;
    QCompleter *m_completer = nullptr;
    QLabel *m_status = nullptr;
    // Counts the gatherings of keywords; one that a later one overtook is dropped.
    quint64 m_gathering = 0;
};
