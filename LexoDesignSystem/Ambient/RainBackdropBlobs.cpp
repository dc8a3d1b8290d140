/*
 * Converts the blobs of RainBackdropLayer into a list of maps that QML can read, built anew on
 * each call.
 */
#include "LexoDesignSystem/Ambient/RainBackdropBlobs.h"

#include "LexoDesignSystem/Ambient/RainBackdropLayer.h"

#include <QColor>
#include <QVariantMap>

namespace lexo {

namespace {
// The outer colour repeats the inner one's red, green and blue at zero alpha, so a gradient
// between them fades out without drifting towards another hue.
QVariantMap describe(const RainBlob &blob, double opacity)
{
    return {
        { QStringLiteral("x"), blob.x },
        { QStringLiteral("y"), blob.y },
        { QStringLiteral("r"), blob.r },
        { QStringLiteral("inner"),
            QColor::fromRgbF(float(blob.red), float(blob.green), float(blob.blue), float(opacity)) },
        { QStringLiteral("outer"), QColor::fromRgbF(float(blob.red), float(blob.green), float(blob.blue), 0.0f) },
    };
}
} // namespace

QVariantList RainBackdropBlobs::blobs()
{
    QVariantList list;
    for (const RainBlob &blob : RainBackdropLayer::randomBlobs())
        list.append(describe(blob, 0.46));
    // Anchors follow the random blobs and are fainter, 0.35 against 0.46.
    for (const RainBlob &blob : RainBackdropLayer::anchorBlobs())
        list.append(describe(blob, 0.35));
    return list;
}

} // namespace lexo
