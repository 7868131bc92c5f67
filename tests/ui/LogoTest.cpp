// The About box logo as stored with the program: a single interlaced GIF89a frame of
// 198 x 85 pixels with a 64-colour global palette and no transparency, which Qt can read.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>

namespace {

// What the logo's blocks say about it; `error` is set when the stream does not parse.
struct GifSummary {
    QByteArray signature;
    int width = 0;
    int height = 0;
    bool globalPalette = false;
    int globalPaletteEntries = 0;
    int images = 0;
    int interlacedImages = 0;
    int transparentImages = 0;
    QString error;
};

GifSummary summarise(const QByteArray &gif)
{
    GifSummary summary;
    const auto byte = [&gif](qsizetype at) { return at < gif.size() ? quint8(gif.at(at)) : -1; };
    const auto word = [&byte](qsizetype at) { return byte(at) | byte(at + 1) << 8; };
    // Skips a chain of data sub-blocks; returns the position after its terminator, or -1.
    const auto skipSubBlocks = [&](qsizetype at) -> qsizetype {
        while (byte(at) > 0)
            at += byte(at) + 1;
        return byte(at) == 0 ? at + 1 : -1;
    };
    if (gif.size() < 13) {
        summary.error = "too short";
        return summary;
    }
    summary.signature = gif.left(6);
    summary.width = word(6);
    summary.height = word(8);
    const int screenFlags = byte(10);
    summary.globalPalette = screenFlags & 0x80;
    summary.globalPaletteEntries = 2 << (screenFlags & 0x07);
    qsizetype at = 13 + (summary.globalPalette ? 3 * summary.globalPaletteEntries : 0);

    int graphicControlTransparency = 0;
    while (at >= 0 && at < gif.size()) {
        const int introducer = byte(at);
        if (introducer == 0x3B)
            return summary;
        if (introducer == 0x21) {
            if (byte(at + 1) == 0xF9 && byte(at + 2) == 4)
                graphicControlTransparency = byte(at + 3) & 0x01;
            at = skipSubBlocks(at + 2);
        } else if (introducer == 0x2C) {
            const int imageFlags = byte(at + 9);
            ++summary.images;
            summary.interlacedImages += (imageFlags & 0x40) ? 1 : 0;
            summary.transparentImages += graphicControlTransparency;
            graphicControlTransparency = 0;
            at += 10 + ((imageFlags & 0x80) ? 3 * (2 << (imageFlags & 0x07)) : 0);
            at = skipSubBlocks(at + 1); // after the LZW code size
        } else {
            summary.error = QString("unexpected block 0x%1 at %2").arg(introducer, 0, 16).arg(at);
            return summary;
        }
    }
    summary.error = "no trailer";
    return summary;
}

} // namespace

class LogoTest : public QObject {
    Q_OBJECT
private slots:
    void storedLogoHasItsFormat();
    void qtReadsTheLogo();
};

void LogoTest::storedLogoHasItsFormat()
{
    QFile file(":/zepu/logo.gif");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const GifSummary logo = summarise(file.readAll());

    QCOMPARE(logo.error, QString());
    QCOMPARE(logo.signature, QByteArray("GIF89a"));
    QCOMPARE(logo.width, 198);
    QCOMPARE(logo.height, 85);
    QVERIFY(logo.globalPalette);
    QCOMPARE(logo.globalPaletteEntries, 64);
    QCOMPARE(logo.images, 1);
    QCOMPARE(logo.interlacedImages, 1);
    QCOMPARE(logo.transparentImages, 0);
}

void LogoTest::qtReadsTheLogo()
{
    QVERIFY(QImageReader::supportedImageFormats().contains("gif"));
    QImageReader reader(":/zepu/logo.gif");
    QCOMPARE(reader.format(), QByteArray("gif"));
    const QImage logo = reader.read();
    QVERIFY2(!logo.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(logo.size(), QSize(198, 85));
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x)
            QCOMPARE(logo.pixelColor(x, y).alpha(), 255);
    }
}

QTEST_MAIN(LogoTest)
#include "LogoTest.moc"
