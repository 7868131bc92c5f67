// A status bar with one simple panel in the desktop's small status-bar font. A text too long
// for the panel ends in an ellipsis, and the whole text becomes the bar's tooltip.
#pragma once

#include <QStatusBar>

class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget *parent = nullptr);

    // The width the panel has for its text.
    int textWidth() const;
    // The message as the panel shows it.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect textRect() const;
    void fitMessage();
};
