#pragma once

#include "support/TempFolder.h"

#include <QByteArray>
#include <QImage>
#include <QProcess>

#include <optional>

namespace lexo::test {

// Decodes the single QR code in `image` with zbarimg (zbar-tools), bytes as they were encoded.
inline std::optional<QByteArray> decodeQRCode(const QImage &image)
{
    TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("code.png"));
    if (!image.save(path))
        return std::nullopt;
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
        { QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sbinary"), path });
    if (!zbar.waitForFinished(30000) || zbar.exitCode() != 0)
        return std::nullopt;
    return zbar.readAllStandardOutput();
}

} // namespace lexo::test
