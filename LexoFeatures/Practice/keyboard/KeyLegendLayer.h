#pragma once

#include "LexoFeatures/Practice/keyboard/KeyCap.h"
#include "LexoFeatures/Practice/keyboard/KeyCapMetrics.h"
#include "LexoFeatures/Practice/keyboard/KeyRowLayer.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QTransform>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// The printed legends of one row of the on-screen keyboard (all but the arrow cluster's symbols),
// painted as one picture that lies over the finger guide: a letter, a key's glyph or name, the
// bilingual punctuation and digit legends, Caps Lock's "中/英". The next key's legend is white
// (its base legend and letter in demibold).
class KeyLegendLayer : public lexo::KeyRowLayer {
    Q_OBJECT
    QML_ELEMENT

public:
    // One text of a key's legend: its box (as a text item's, before `transform`), how it sits in
    // it, and the transform that places the box in the row (a shrunken pair of columns).
    struct Piece {
        QString text;
        QRectF box;
        Qt::Alignment alignment;
        QFont font;
        QColor color;
        QTransform transform;
        // How wide the glyphs are, in the box's points.
        double contentWidth = 0;
    };
    // Caps Lock's dot: its rectangle and colour (drawn at 0.55 opacity).
    struct Dot {
        QRectF rect;
        QColor color;
    };
    // A key's legend laid out in its frame.
    struct Legend {
        QList<Piece> pieces;
        std::optional<Dot> dot;
    };

    explicit KeyLegendLayer(QQuickItem *parent = nullptr);

    // The legend of `cap` in the key frame `frame` at `metrics`, drawn as the next key or not.
    [[nodiscard]] static Legend layout(
        const KeyCap &cap, const QRectF &frame, const KeyCapMetrics &metrics, bool isNext);

    // The texts drawn on a key, each {text, rect (in item coordinates), contentLeft, contentRight
    // (where its glyphs start and end), color, weight, pixelSize}; none for a key of another row.
    Q_INVOKABLE [[nodiscard]] QVariantList texts(const QString &keyID) const;

protected:
    [[nodiscard]] QString keyLook(const KeyCap &cap) const override;
    void paintKey(QPainter *painter, const Placed &key) const override;
};

} // namespace lexo
