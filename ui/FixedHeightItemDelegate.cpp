#include "ui/FixedHeightItemDelegate.h"

FixedHeightItemDelegate::FixedHeightItemDelegate(int height, QObject *parent)
    : QStyledItemDelegate(parent), rowHeight(height)
{
}

QSize FixedHeightItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight};
}
