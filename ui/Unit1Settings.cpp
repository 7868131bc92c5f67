// The run settings: the requested size with its unit, the utilization level, and their
// state when the window is created.
#include "ui/Unit1.h"

#include "platform/Conversions.h"
#include "platform/MessageDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

namespace {
constexpr long double initialMaxsize = 681574400.0L; // 650 MB
constexpr long double frequencyHigh = 1010.0L;       // the search never pumps
constexpr long double frequencyNormal = 20000000000.0L;
constexpr long double frequencyLow = 1.0L;
} // namespace

void TForm1::FormCreate(QObject *)
{
    maxsize = initialMaxsize;
    frequency = frequencyNormal;
    // Selections made here raise no change event, so the size display keeps its caption.
    ComboBox1->setCurrentIndex(0);
    precision->setCurrentIndex(1);
}

void TForm1::sizechange(QObject *)
{
    const std::string text = size->text().toStdString();
    bool valid = true;
    if (text.empty()) {
        maxsize = 0;
    } else {
        const platform::ValResult parsed = platform::Val(text);
        maxsize = parsed.value;
        valid = parsed.errorPosition == 0;
    }
    if (valid) {
        maxsize *= ComboBox1->currentText() == QLatin1String("MB") ? 1048576.0L : 1024.0L;
        // A size beyond the Extended range cannot be worked with; it is refused like any
        // other text that is no size.
        valid = std::isfinite(maxsize);
    }
    if (!valid) {
        platform::ShowMessage(QStringLiteral("You have entered an invalid size - no chars please."));
        size->clear(); // runs this handler again, with an empty field
        size->setFocus();
    } else {
        setCaption(requestedsize, QString::fromStdString(platform::FloatToStr(maxsize)));
    }
    CleanUp();
}

void TForm1::FrequencyChange(QObject *Sender)
{
    if (Sender == High)
        frequency = frequencyHigh;
    if (Sender == Normal)
        frequency = frequencyNormal;
    if (Sender == Low)
        frequency = frequencyLow;
}
