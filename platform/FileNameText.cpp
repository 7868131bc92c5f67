// The lossless conversion between file-name bytes and text.
#include "FileNameText.h"

namespace platform {

namespace {

constexpr char16_t escapeBase = 0xDC00; // bytes 0x80 to 0xFF become U+DC80 to U+DCFF

bool isContinuation(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

// The length of the well-formed UTF-8 sequence at `at`, or 0 where none starts. Strict: no
// overlong forms, no encoded surrogates, nothing above U+10FFFF, so that every accepted
// sequence encodes back to the same bytes.
qsizetype sequenceLength(const QByteArray &bytes, qsizetype at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;
        if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    if (second < secondLow || second > secondHigh)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (!isContinuation(static_cast<unsigned char>(bytes[at + i])))
            return 0;
    }
    return length;
}

} // namespace

QString fileNameToText(const QByteArray &bytes)
{
    QString text;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = sequenceLength(bytes, at);
        if (length == 0) {
            text += QChar(char16_t(escapeBase + static_cast<unsigned char>(bytes[at])));
            ++at;
        } else {
            text += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        }
    }
    return text;
}

QByteArray textToFileName(const QString &text)
{
    QByteArray bytes;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const bool escapedByte = unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF &&
                                 !(i > 0 && text[i - 1].isHighSurrogate());
        if (escapedByte) {
            bytes += QStringView(text).sliced(runStart, i - runStart).toUtf8();
            bytes += char(unit - escapeBase);
            runStart = i + 1;
        }
    }
    bytes += QStringView(text).sliced(runStart).toUtf8();
    return bytes;
}

} // namespace platform
