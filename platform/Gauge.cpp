// The percentage bar: navy fill on white inside a single border, the value in the middle.
#include "platform/Gauge.h"

#include <QPainter>

#include <algorithm>

namespace {
const QColor navy(0, 0, 128);
}

TGauge::TGauge(QWidget *parent) : QWidget(parent)
{
    // Presses fall through to the window, which lets the user drag it by the gauge.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TGauge::setProgress(int value)
{
    value = std::clamp(value, 0, 100);
    if (value == progress)
        return;
    progress = value;
    update();
}

void TGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::white);
    painter.drawRect(frame);

    const QRect inside = rect().adjusted(1, 1, -1, -1);
    const int filled = inside.width() * progress / 100;
    painter.fillRect(QRect(inside.left(), inside.top(), filled, inside.height()), navy);

    // White text in difference mode comes out black on white and light on navy, so the
    // value stays readable where the fill edge crosses it.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.setPen(Qt::white);
    painter.drawText(inside, Qt::AlignCenter, QString::asprintf("%d%%", progress));
}
