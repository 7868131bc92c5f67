// Drawn rather than stored: 16 x 16, black outline, yellow and white fill.
#include "ui/FolderGlyph.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace {

QPixmap openFolder(const QColor &outline, const QColor &back, const QColor &front, const QColor &paper)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(outline);
    // the back of the folder with its tab
    painter.setBrush(back);
    painter.drawPolygon(
        QPolygon({QPoint(1, 3), QPoint(5, 3), QPoint(6, 4), QPoint(12, 4), QPoint(12, 13), QPoint(1, 13)}));
    // a sheet of paper sticking out
    painter.setBrush(paper);
    painter.drawRect(3, 6, 7, 5);
    // the opened front flap
    painter.setBrush(front);
    painter.drawPolygon(QPolygon({QPoint(1, 13), QPoint(4, 8), QPoint(15, 8), QPoint(12, 13)}));
    return pixmap;
}

} // namespace

QIcon folderGlyph()
{
    QIcon icon;
    icon.addPixmap(openFolder(Qt::black, QColor(255, 255, 0), QColor(255, 255, 128), Qt::white), QIcon::Normal);
    icon.addPixmap(
        openFolder(QColor(128, 128, 128), QColor(192, 192, 192), QColor(212, 212, 212), QColor(224, 224, 224)),
        QIcon::Disabled);
    return icon;
}
