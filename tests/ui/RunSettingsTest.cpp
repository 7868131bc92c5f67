// The run settings in the window: the size field and its unit keep the requested size in
// step, a text that is no size is refused once and cleared, and the utilization buttons set
// the pump interval.
#include "tests/ui/WindowFixture.h"

#include "platform/Conversions.h"
#include "platform/StatusBar.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
const QString invalidSize("You have entered an invalid size - no chars please.");
}

class RunSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sizeSyntax_data();
    void sizeSyntax();
    void fractionsUseTheUsersDecimalSeparator();
    void eachRejectedKeystrokeIsReportedOnce_data();
    void eachRejectedKeystrokeIsReportedOnce();
    void emptyFieldIsZeroWithoutMessage();
    void changingSizeOrUnitTakesTheResultDown();
    void refusalShowsARealMessageBox();
    void utilizationButtonsSetTheFrequency();

private:
    std::unique_ptr<TForm1> form;
    std::unique_ptr<MessageRecorder> messages;
};

void RunSettingsTest::init()
{
    platform::setDecimalSeparator(".");
    form = showMainWindow();
    messages = std::make_unique<MessageRecorder>();
}

void RunSettingsTest::cleanup()
{
    messages.reset();
    form.reset();
}

void RunSettingsTest::sizeSyntax_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shown"); // requestedsize afterwards

    QTest::newRow("650 KB") << "650"
                            << "KB" << true << "665600";
    QTest::newRow("0.5 MB") << "0.5"
                            << "MB" << true << "524288";
    QTest::newRow("1e3 MB") << "1e3"
                            << "MB" << true << "1048576000";
    QTest::newRow("1E+3 KB") << "1E+3"
                             << "KB" << true << "1024000";
    QTest::newRow("leading blank") << " 650"
                                   << "MB" << true << "681574400";
    QTest::newRow("point alone") << "."
                                 << "MB" << true << "0";
    QTest::newRow("negative pasted whole") << "-5"
                                           << "MB" << true << "-5242880";
    QTest::newRow("sign alone") << "+"
                                << "MB" << false << "0";
    QTest::newRow("trailing blank") << "650 "
                                    << "MB" << false << "0";
    QTest::newRow("decimal comma") << "0,5"
                                   << "MB" << false << "0";
    QTest::newRow("letter") << "12a"
                            << "MB" << false << "0";
    QTest::newRow("exponent without digits") << "1e"
                                             << "MB" << false << "0";
    QTest::newRow("tab before") << "\t650"
                                << "MB" << false << "0";
    // Beyond the Extended range, by the value itself or by its product with the unit.
    QTest::newRow("value overflows") << "1e5000"
                                     << "KB" << false << "0";
    QTest::newRow("product overflows") << "1e4932"
                                       << "MB" << false << "0";
    QTest::newRow("negative overflows") << "-1e4931"
                                        << "KB" << false << "0";
}

void RunSettingsTest::sizeSyntax()
{
    QFETCH(QString, text);
    QFETCH(QString, unit);
    QFETCH(bool, accepted);
    QFETCH(QString, shown);

    if (unit == "KB") {
        form->ComboBox1->setFocus();
        QTest::keyClick(form->ComboBox1, Qt::Key_Down);
        QCOMPARE(form->ComboBox1->currentText(), QString("KB"));
    }
    pasteInto(form->size, text);
    QCOMPARE(messages->texts, accepted ? QStringList() : QStringList{invalidSize});
    QCOMPARE(form->requestedsize->text(), shown);
    QCOMPARE(form->size->text(), accepted ? text : QString());
    if (!accepted) {
        QCOMPARE(form->maxsize, 0.0L);
        QCOMPARE(QApplication::focusWidget(), form->size);
    }
}

void RunSettingsTest::fractionsUseTheUsersDecimalSeparator()
{
    platform::setDecimalSeparator(",");
    form->ComboBox1->setFocus();
    QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    pasteInto(form->size, "0.3");
    QCOMPARE(form->requestedsize->text(), QString("307,2"));
    QCOMPARE(form->maxsize, 0.3L * 1024);
    pasteInto(form->size, "0,3");
    QCOMPARE(messages->texts, QStringList{invalidSize});
}

void RunSettingsTest::eachRejectedKeystrokeIsReportedOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("shown");
    // On the way to 1e3 the text 1e is refused and cleared; the 3 then stands alone.
    QTest::newRow("1e3") << "1e3" << 1 << "3"
                         << "3145728";
    QTest::newRow("sign typed first") << "-5" << 1 << "5"
                                      << "5242880";
    QTest::newRow("two letters") << "ab" << 2 << ""
                                 << "0";
}

void RunSettingsTest::eachRejectedKeystrokeIsReportedOnce()
{
    QFETCH(QString, typed);
    QFETCH(int, refusals);
    QFETCH(QString, left);
    QFETCH(QString, shown);
    form->size->setFocus();
    QTest::keyClick(form->size, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->size, Qt::Key_Delete);
    QTest::keyClicks(form->size, typed);
    QCOMPARE(messages->texts.size(), refusals);
    QCOMPARE(form->size->text(), left);
    QCOMPARE(form->requestedsize->text(), shown);
    QCOMPARE(QApplication::focusWidget(), form->size);
}

void RunSettingsTest::emptyFieldIsZeroWithoutMessage()
{
    form->size->setFocus();
    QTest::keyClick(form->size, Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form->size, Qt::Key_Backspace);
    QCOMPARE(form->size->text(), QString());
    QCOMPARE(form->maxsize, 0.0L);
    QCOMPARE(form->requestedsize->text(), QString("0"));
    form->ComboBox1->setFocus();
    QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    QCOMPARE(form->requestedsize->text(), QString("0"));
    QVERIFY(messages->texts.isEmpty());
}

void RunSettingsTest::changingSizeOrUnitTakesTheResultDown()
{
    // Something on show, as a run leaves it.
    auto showResult = [this] {
        form->setHeight(606);
        form->ListView1->show();
        form->ListView1->addTopLevelItem(new QTreeWidgetItem({"a", "/", "1"}));
        form->StatusBar1->showMessage("Finished. Result: 1 bytes (1 files)");
        form->breakflag = true;
    };
    auto expectTakenDown = [this] {
        QCOMPARE(form->Height(), 278);
        QVERIFY(form->ListView1->isHidden());
        QCOMPARE(form->ListView1->topLevelItemCount(), 0);
        QCOMPARE(form->StatusBar1->currentMessage(), QString("Waiting in user input..."));
        QVERIFY(!form->breakflag);
    };
    showResult();
    pasteInto(form->size, "650"); // the same value
    expectTakenDown();
    showResult();
    form->ComboBox1->setFocus();
    QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    expectTakenDown();
    QCOMPARE(form->requestedsize->text(), QString("665600"));
}

void RunSettingsTest::refusalShowsARealMessageBox()
{
    messages.reset(); // the real box this time
    QString boxText;
    QTimer::singleShot(0, [&boxText] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        boxText = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    form->size->setFocus();
    QTest::keyClick(form->size, Qt::Key_End);
    QTest::keyClick(form->size, Qt::Key_X);
    QCOMPARE(boxText, invalidSize);
    QCOMPARE(form->size->text(), QString());
    QCOMPARE(form->requestedsize->text(), QString("0"));
    QTRY_COMPARE(QApplication::focusWidget(), form->size);
}

void RunSettingsTest::utilizationButtonsSetTheFrequency()
{
    QTest::mouseClick(form->High, Qt::LeftButton);
    QCOMPARE(form->frequency, 1010.0L);
    QTest::mouseClick(form->Low, Qt::LeftButton);
    QCOMPARE(form->frequency, 1.0L);
    QVERIFY(!form->High->isChecked());
    QTest::mouseClick(form->Normal, Qt::LeftButton);
    QCOMPARE(form->frequency, 20000000000.0L);
}

QTEST_MAIN(RunSettingsTest)
#include "RunSettingsTest.moc"
