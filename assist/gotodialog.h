#pragma once

// Go to (Ctrl+G): a small dialog with one field, "Line or keyword", that
// completes the keywords of the pane with the keyboard focus. A number goes
// to that line, a keyword to the first line with it (else the first whose
// keyword begins with it); that line's text field is selected and scrolled
// to the middle of the pane. Without such a line the dialog stays and says so.

#include <QDialog>

class frmLanguage;
class PaneBox;
class QLabel;
class QLineEdit;
class QStringListModel;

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmLanguage &m_window;
    PaneBox *m_pane = nullptr;
    // Placed beside the window when first shown; the user's place after that.
    bool m_placed = false;
    QLineEdit *m_field = nullptr;
    QStringListModel *m_keywords = nullptr;
    QLabel *m_status = nullptr;
};
