// File names as text and back, without loss. Linux file names are bytes; the folder field and
// the folder chooser hold text. Valid UTF-8 becomes its characters; each byte that is not part
// of valid UTF-8 becomes one of the unpaired surrogates U+DC80 to U+DCFF, which no decoded
// name contains, so the way back gives the same bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

QString fileNameToText(const QByteArray &bytes);
QByteArray textToFileName(const QString &text);

} // namespace platform
