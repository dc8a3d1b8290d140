#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The backdrop's blobs for views that build it from shapes: random blobs then anchors, each a map
// of x, y, r (fractions, as in RainBlob) and its inner and outer colours.
class RainBackdropBlobs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList blobs READ blobs CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static QVariantList blobs();
};

} // namespace lexo
