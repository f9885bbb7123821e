/*
 * Gives a line edit twips geometry, thin accessors over its own text and tool tip, and a
 * double-click signal.
 */
#pragma once

// The text box: one editable line with a fixed single border.

#include "window/twips.h"

#include <QLineEdit>

class TextBox : public QLineEdit, public TwipsGeometry
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent);

    QString Text() const { return text(); }
    // Replacing the text this way also clears the undo history and the selection.
    void SetText(const QString &text) { setText(text); }

    bool Visible() const;
    void SetVisible(bool visible);

    QString ToolTipText() const { return toolTip(); }
    void SetToolTipText(const QString &text) { setToolTip(text); }

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
