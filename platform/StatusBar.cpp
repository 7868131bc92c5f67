// The status bar paints its message itself, so that a message too long for it is cut off
// visibly, with an ellipsis, rather than in the middle of a word.
#include "platform/StatusBar.h"

#include <QPainter>
#include <QStyleOption>

namespace {
constexpr int textMargin = 3; // between the bar's edges and its text
} // namespace

TStatusBar::TStatusBar(QWidget *parent) : QStatusBar(parent)
{
    // 11 pixels high like the desktop's status-bar font; the narrow face lets a result with a
    // 10-digit byte count, 254 files and "100.00%" stand whole on the window's 361 pixels.
    QFont font(QStringLiteral("Liberation Sans Narrow"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);
    connect(this, &QStatusBar::messageChanged, this, &TStatusBar::fitMessage);
}

int TStatusBar::textWidth() const
{
    return textRect().width();
}

QString TStatusBar::shownText() const
{
    return fontMetrics().elidedText(currentMessage(), Qt::ElideRight, textWidth());
}

QRect TStatusBar::textRect() const
{
    return rect().adjusted(textMargin, 0, -textMargin, 0);
}

void TStatusBar::fitMessage()
{
    const QString message = currentMessage();
    setToolTip(shownText() == message ? QString() : message);
    update();
}

void TStatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

void TStatusBar::resizeEvent(QResizeEvent *event)
{
    QStatusBar::resizeEvent(event);
    fitMessage();
}
