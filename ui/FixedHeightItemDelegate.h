// Draws list items like the standard delegate, each row of one fixed height.
#pragma once

#include <QStyledItemDelegate>

class FixedHeightItemDelegate : public QStyledItemDelegate {
public:
    FixedHeightItemDelegate(int height, QObject *parent);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int rowHeight;
};
