#pragma once

// Texts with marked stretches in item views: a reason whose changed words are
// set in bold on screen and in brackets for a screen reader.

#include "analysis/outdated.h"

#include <QString>
#include <QStyledItemDelegate>

#include <vector>

// The pieces as rich text, the changed ones bold, the rest escaped.
QString MarkedHtml(const std::vector<ReasonPiece> &pieces);
// The pieces as plain text, the changed ones in brackets.
QString MarkedPlain(const std::vector<ReasonPiece> &pieces);

// Paints a cell from the rich text that its index gives for `role`, and as
// usual where it gives none.
class MarkedTextDelegate : public QStyledItemDelegate
{
public:
    MarkedTextDelegate(int role, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_role;
};
