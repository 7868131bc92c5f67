// File names as text: valid UTF-8 reads as its characters, and every name, valid or not, comes
// back from its text with the same bytes.
#include "platform/FileNameText.h"

#include <QTest>

class FileNameTextTest : public QObject {
    Q_OBJECT
private slots:
    void bytesSurviveTheWayThroughText_data();
    void bytesSurviveTheWayThroughText();
};

void FileNameTextTest::bytesSurviveTheWayThroughText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("ASCII") << QByteArray("/home/user/music") << true;
    QTest::newRow("accents and a non-BMP character") << QByteArray("/tmp/caf\xc3\xa9 \xf0\x9f\x8e\xb5") << true;
    QTest::newRow("Latin-1 byte") << QByteArray("/tmp/caf\xe9") << false;
    QTest::newRow("lone continuation bytes") << QByteArray("\x80\xbf/a") << false;
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf"
                                                  "b")
                                    << false;
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    QTest::newRow("cut off at the end") << QByteArray("x\xe2\x82") << false;
    QTest::newRow("invalid byte right after a pair") << QByteArray("\xf0\x9f\x8e\xb5\xdc") << false;
    QTest::newRow("every high byte") << [] {
        QByteArray all;
        for (int byte = 0x80; byte <= 0xff; ++byte)
            all += char(byte);
        return all;
    }() << false;
}

void FileNameTextTest::bytesSurviveTheWayThroughText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    const QString text = platform::fileNameToText(bytes);
    QCOMPARE(platform::textToFileName(text), bytes);
    QCOMPARE(text == QString::fromUtf8(bytes), utf8);
}

QTEST_GUILESS_MAIN(FileNameTextTest)
#include "FileNameTextTest.moc"
