#pragma once
#include <QWidget>
class frmLanguage : public QWidget
{
    Q_OBJECT
public:
    explicit frmLanguage(QWidget *parent = nullptr);
};
