// The main window's own behaviour: its three heights and title, the routing of control events to
// their handlers, the close query and dragging the window by its body.
#include "ui/Unit1.h"

#include "platform/Application.h"
#include "platform/Gauge.h"
#include "platform/StatusBar.h"
#include "platform/WindowMove.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTreeWidget>

namespace {
constexpr int statusBarHeight = 19;

// Focus that moves because the whole window was left or re-entered, or because a drop-down
// list opened, leaves the window's active control as it was.
bool movesWithinWindow(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}
} // namespace

// The rows that show above the status bar depend on the client height alone. The client
// height is therefore always the designed one (outer height less the designed frame of 25),
// whatever frame the window manager draws, or none at all on a bare X server; Height()
// answers the outer height the run logic asked for.
void TForm1::setHeight(int height)
{
    outerHeight = height;
    setFixedSize(width(), height - designFrameHeight);
}

void TForm1::showApplicationTitle(const QString &title)
{
    platform::Application::setTitle(title);
    setWindowTitle(platform::Application::Title());
}

void TForm1::setCaption(QLabel *label, const QString &caption)
{
    label->setText(caption);
    label->adjustSize();
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    surface->setGeometry(rect());
    StatusBar1->setGeometry(0, height() - statusBarHeight, width(), statusBarHeight);
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Nothing activates a window on an X server without a window manager, nor always before
    // one does; the first activation is what enters the folder field and collapses the window.
    if (!event->spontaneous())
        activateWindow();
}

void TForm1::fitListColumns()
{
    const int clientWidth = ListView1->viewport()->width();
    const int share = clientWidth / 3;
    ListView1->header()->resizeSection(0, share + clientWidth % 3);
    ListView1->header()->resizeSection(1, share);
    ListView1->header()->resizeSection(2, share);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == directory && event->type() == QEvent::FocusIn) {
        if (!directoryIsActiveControl) {
            directoryIsActiveControl = true;
            directoryEnter(directory);
        }
    } else if (watched == directory && event->type() == QEvent::FocusOut) {
        if (directoryIsActiveControl && movesWithinWindow(static_cast<QFocusEvent *>(event))) {
            directoryIsActiveControl = false;
            directoryExit(directory);
        }
    } else if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        QChar typed = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? QChar(13)
                      : key->text().isEmpty()                                     ? QChar()
                                                                                  : key->text().front();
        if (!typed.isNull())
            ListView1KeyPress(ListView1, typed);
    } else if (watched == ListView1->viewport() && event->type() == QEvent::Resize) {
        fitListColumns();
    } else if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonDblClick &&
               static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton) {
        // The list reports a double-click of any button; only the left one opens a file.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    bool CanClose = true;
    FormCloseQuery(this, CanClose);
    event->setAccepted(CanClose);
}

bool TForm1::isWindowSurface(const QWidget *widget) const
{
    if (widget == surface)
        return true;
    return widget->parentWidget() == this &&
           (qobject_cast<const QLabel *>(widget) != nullptr || widget == Bevel1 || widget == Gauge1);
}

void TForm1::setWindowPointer(Qt::CursorShape shape)
{
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (isWindowSurface(child))
            child->setCursor(shape);
    }
}

// A press on the window's own surface (background, banner, labels, separator, gauge) moves
// the window like its title bar; child controls keep their own behaviour.
void TForm1::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isWindowSurface(childAt(event->position().toPoint()))) {
        platform::StartWindowMove(this);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
