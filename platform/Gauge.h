// A horizontal percentage bar from 0 to 100 showing its value as centred text.
#pragma once

#include <QWidget>

class TGauge : public QWidget {
    Q_OBJECT
public:
    explicit TGauge(QWidget *parent = nullptr);

    int Progress() const { return progress; }
    // Values outside 0 to 100 are clamped.
    void setProgress(int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int progress = 0;
};
