// The About box: a fixed black dialog with the logo, the version and two links.
#include "ui/Unit2.h"

#include "platform/DialogPlacement.h"
#include "platform/ShellOpen.h"
#include "ui/AboutLinks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

TForm2 *Form2 = nullptr;

namespace {

constexpr int clientWidth = 331;
constexpr int clientHeight = 195;

QFont designFont(const QString &family, int characterHeight, QFont::StyleHint hint = QFont::SansSerif)
{
    QFont font(family);
    font.setStyleHint(hint);
    font.setPixelSize(characterHeight);
    return font;
}

const QColor silver(192, 192, 192);
const QColor blue(0, 0, 255);

} // namespace

TForm2::TForm2(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("ZEPU v0.1 - About"));
    setFixedSize(clientWidth, clientHeight);
    // Closing the box only hides it; it must never be what ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    platform::KeepRestored(this);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    setPalette(black);
    setAutoFillBackground(true);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 11));

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 201, 89);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap(QStringLiteral(":/zepu/logo.gif")));

    const QFont arial = designFont(QStringLiteral("Arial"), 12);
    QFont arialBlack = designFont(QStringLiteral("Arial Black"), 13);
    arialBlack.setWeight(QFont::Black); // keeps a fallback font heavy where Arial Black is missing
    QFont link = arial;
    link.setBold(true);
    link.setUnderline(true);

    Label1 = createLabel(QStringLiteral("Version v0.1"), 224, 24, arialBlack, silver);
    Label1->setFixedHeight(18);
    // The note reaches one row past the bottom edge, which cuts that row off.
    Label2 = createLabel(QStringLiteral("Freeware - free to use and to pass on."), 16, 185,
                         designFont(QStringLiteral("Arial"), 9), silver);
    Label2->setFixedHeight(11);
    Label3 = createLabel(QStringLiteral("For updates visit"), 16, 83, arial, Qt::white);
    // The run of spaces leaves room for the "mail me" link laid over it.
    Label4 = createLabel(QStringLiteral("Do not hesitate to") + QString(19, QLatin1Char(' ')) +
                             QStringLiteral("for any suggestions."),
                         16, 112, arial, Qt::white);
    Label5 = createLabel(QString::fromLatin1(webAddress), 113, 83, link, blue);
    Label6 = createLabel(QStringLiteral("mail me"), 119, 112, link, blue);
    makeLink(Label5);
    makeLink(Label6);

    button1 = new QPushButton(QStringLiteral("close"), this);
    button1->setGeometry(128, 155, 75, 25);
    button1->setFont(designFont(QStringLiteral("Courier"), 13, QFont::TypeWriter));
    QPalette buttonPalette = QApplication::palette();
    buttonPalette.setColor(QPalette::ButtonText, buttonPalette.color(QPalette::WindowText));
    button1->setPalette(buttonPalette);
    // Neither default nor cancel button: Enter reaches the box only through keyPressEvent.
    button1->setAutoDefault(false);
    button1->setDefault(false);
    connect(button1, &QPushButton::clicked, this, [this] { button1Click(button1); });
    // The only control that takes the focus has it from the start, before the box is active.
    button1->setFocus();
}

QLabel *TForm2::createLabel(const QString &text, int left, int top, const QFont &font, const QColor &colour)
{
    auto *label = new QLabel(text, this);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette labelPalette = palette();
    labelPalette.setColor(QPalette::WindowText, colour);
    label->setPalette(labelPalette);
    // Opaque, so a later label covers what lies under it in black.
    label->setAutoFillBackground(true);
    label->move(left, top);
    label->resize(label->fontMetrics().horizontalAdvance(text), 15);
    return label;
}

void TForm2::makeLink(QLabel *label)
{
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const auto *label = static_cast<QLabel *>(watched);
        if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
            if (watched == Label5)
                Label5Click(watched);
            else if (watched == Label6)
                Label6Click(watched);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::Label5Click(QObject *)
{
    platform::ShellOpen(webAddress);
}

void TForm2::Label6Click(QObject *)
{
    platform::ShellOpen(std::string("mailto:") + contactAddress);
}

void TForm2::button1Click(QObject *)
{
    close();
}

void TForm2::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // No control of the box answers Esc, so it stays open.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter clicks the focused push button, as it does on any button with the focus.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TForm2::showEvent(QShowEvent *event)
{
    // A position set here keeps QDialog from placing the box itself on each showing.
    if (lastPosition)
        move(*lastPosition);
    else
        platform::CentreOnScreen(this);
    QDialog::showEvent(event);
}

void TForm2::hideEvent(QHideEvent *event)
{
    lastPosition = pos();
    QDialog::hideEvent(event);
}
