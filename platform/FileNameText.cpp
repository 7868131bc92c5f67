// The lossless conversion between file-name bytes and text.
#include "platform/FileNameText.h"

#include "platform/Utf8Sequence.h"

#include <algorithm>
#include <string_view>

namespace platform {

namespace {

constexpr char16_t escapeBase = 0xDC00; // bytes 0x80 to 0xFF become U+DC80 to U+DCFF

} // namespace

QString fileNameToText(const QByteArray &bytes)
{
    QString text;
    std::string_view rest(bytes.constData(), std::size_t(bytes.size()));
    while (!rest.empty()) {
        const std::size_t length = utf8SequenceLength(rest);
        if (length == 0)
            text += QChar(char16_t(escapeBase + static_cast<unsigned char>(rest[0])));
        else
            text += QString::fromUtf8(rest.data(), qsizetype(length));
        rest.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return text;
}

QByteArray textToFileName(const QString &text)
{
    QByteArray bytes;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const bool escapedByte =
            unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF && !(i > 0 && text[i - 1].isHighSurrogate());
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
