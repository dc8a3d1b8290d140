#pragma once

#include "LexoFeatures/Practice/KeyCap.h"
#include "LexoFeatures/Practice/KeyCapMetrics.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QStringList>
#include <QTransform>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// The printed legends of one row of the on-screen keyboard (all but the arrow cluster's symbols),
// painted as one picture that lies over the finger guide: a letter, a key's glyph or name, the
// bilingual punctuation and digit legends, Caps Lock's "中/英". The next key's legend is white
// (its base legend and letter in demibold); a new next key repaints only the keys it concerns,
// never the row's other keys, and a row it does not touch not at all. The row is `unit` points
// tall and as wide as the keyboard, its keys laid left to right as the layout has them.
class KeyLegendLayer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The row of the layout, from the top.
    Q_PROPERTY(int row READ row WRITE setRow NOTIFY rowChanged)
    // Points per key unit.
    Q_PROPERTY(double unit READ unit WRITE setUnit NOTIFY unitChanged)
    // The key drawn as the next one to type; empty for none.
    Q_PROPERTY(QString nextKeyID READ nextKeyID WRITE setNextKeyID NOTIFY nextKeyIDChanged)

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

    [[nodiscard]] int row() const { return m_row; }
    void setRow(int row);
    [[nodiscard]] double unit() const { return m_unit; }
    void setUnit(double unit);
    [[nodiscard]] const QString &nextKeyID() const { return m_nextKeyID; }
    void setNextKeyID(const QString &keyID);

    // The legend of `cap` in the key frame `frame` at `metrics`, drawn as the next key or not.
    [[nodiscard]] static Legend layout(
        const KeyCap &cap, const QRectF &frame, const KeyCapMetrics &metrics, bool isNext);

    // The ids of the row's keys, left to right.
    Q_INVOKABLE [[nodiscard]] QStringList keyIDs() const;
    // The frame of a key of the row in item coordinates; empty for a key of another row.
    Q_INVOKABLE [[nodiscard]] QRectF keyRect(const QString &keyID) const;
    // The texts drawn on a key, each {text, rect (in item coordinates), contentLeft, contentRight
    // (where its glyphs start and end), color, weight, pixelSize}; none for a key of another row.
    Q_INVOKABLE [[nodiscard]] QVariantList texts(const QString &keyID) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void rowChanged();
    void unitChanged();
    void nextKeyIDChanged();

private:
    struct Placed {
        const KeyCap *cap = nullptr;
        QRectF frame;
    };
    [[nodiscard]] QList<Placed> placed() const;
    [[nodiscard]] std::optional<Placed> find(const QString &keyID) const;
    // Repaints the key `keyID` if it lies in this row.
    void repaintKey(const QString &keyID);

    int m_row = 0;
    double m_unit = 0;
    QString m_nextKeyID;
};

} // namespace lexo
