#pragma once

// The status bar: docked to the bottom of its parent, full width, with text
// panels left to right, each of its own width in twips.

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

class StatusPanel
{
public:
    StatusPanel(QLabel *label, float width, float minWidth);

    QString Text() const;
    void SetText(const QString &text);
    float Width() const { return m_width; }
    float MinWidth() const { return m_minWidth; }
    QLabel *Widget() const { return m_label; }

private:
    QLabel *m_label;
    float m_width;
    float m_minWidth;
};

class StatusBarBox : public QWidget
{
    Q_OBJECT
public:
    StatusBarBox(QWidget *parent, float height);
    ~StatusBarBox() override;

    float Height() const { return m_height; }
    float Width() const;

    StatusPanel *AddPanel(const QString &text, float width, float minWidth);
    // By 1-based index, left to right; nullptr outside.
    StatusPanel *Panels(int index) const;
    int Count() const { return int(m_panels.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Dock();

    float m_height;
    float m_nextLeft = 0;
    std::vector<std::unique_ptr<StatusPanel>> m_panels;
};
