// The About box: logo, version, distribution note, and links to the maker's site and mail.
#pragma once

#include <QDialog>
#include <QPoint>

#include <optional>

class QLabel;
class QPushButton;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    QPushButton *button1;

    void Label5Click(QObject *Sender);
    void Label6Click(QObject *Sender);
    void button1Click(QObject *Sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *createLabel(const QString &text, int left, int top, const QFont &font, const QColor &colour);
    void makeLink(QLabel *label);

    std::optional<QPoint> lastPosition; // where the user left the box's frame; none before its first showing
};

extern TForm2 *Form2;
