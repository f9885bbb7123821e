#pragma once

// The toolbar: docked to the top of its parent, full width, with buttons
// placed left to right. Places and sizes are twips in the toolbar's own
// coordinates, the coordinates of controls placed on the toolbar.

#include <QFrame>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QAbstractButton;

enum class ButtonStyle { Plain, Check, Separator, Placeholder };

class ToolbarButton
{
public:
    ToolbarButton(QString key, QString caption, ButtonStyle style, float left, float top,
                  float width, float height, QAbstractButton *widget);

    QString Key() const { return m_key; }
    QString Caption() const { return m_caption; }
    ButtonStyle Style() const { return m_style; }
    // 0 is up, anything else down; only check buttons go down.
    int Value() const;
    void SetValue(int value);

    float Left() const { return m_left; }
    float Top() const { return m_top; }
    float Width() const { return m_width; }
    float Height() const { return m_height; }

    // The clickable widget; none for separators and placeholders.
    QAbstractButton *Widget() const { return m_widget; }

    // Lives exactly as long as this button: the context of connections that
    // use it, so that none runs once it is gone (its widget outlives it
    // while the toolbar is torn down).
    QObject *Context() { return &m_context; }

private:
    QObject m_context;
    QString m_key;
    QString m_caption;
    ButtonStyle m_style;
    float m_left, m_top, m_width, m_height;
    QAbstractButton *m_widget;
};

// The sunken line between groups of buttons; a class of its own, so that
// a screen reader is told it is a separator.
class ToolbarSeparator : public QFrame
{
    Q_OBJECT
public:
    explicit ToolbarSeparator(QWidget *parent);
};

class ToolbarBox : public QWidget
{
    Q_OBJECT
public:
    // Height and the buttons' size in twips.
    ToolbarBox(QWidget *parent, float height, float buttonWidth, float buttonHeight);
    ~ToolbarBox() override;

    float Height() const { return m_height; }
    float Width() const;

    // Adds the next button at the right. Separators and placeholders take
    // `width`; buttons take the toolbar's button size.
    ToolbarButton *AddButton(const QString &key, const QString &caption, const QIcon &image,
                             ButtonStyle style, float width = 0);

    // Any of `keys`, pressed while the toolbar's window is active, clicks the
    // button as the mouse does: a check button flips, then ButtonClick.
    void SetShortcuts(ToolbarButton *button, const QList<QKeySequence> &keys);

    // The button with that key, or nullptr.
    ToolbarButton *Buttons(const QString &key) const;
    // By 1-based index, left to right, separators and placeholders included.
    ToolbarButton *Buttons(int index) const;
    int Count() const { return int(m_buttons.size()); }

signals:
    // A click on a button; a check button has flipped its Value before.
    void ButtonClick(ToolbarButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractButton *MakeButton(const QString &key, const QString &caption, const QIcon &image,
                                ButtonStyle style);
    void Dock();

    float m_height;
    float m_buttonWidth;
    float m_buttonHeight;
    float m_nextLeft;
    std::vector<std::unique_ptr<ToolbarButton>> m_buttons;
};
