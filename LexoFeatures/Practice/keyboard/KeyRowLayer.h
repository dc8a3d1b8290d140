#pragma once

#include "LexoDesignSystem/graphics/PartialRepaint.h"
#include "LexoFeatures/Practice/keyboard/KeyCap.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QStringList>
#include <QTransform>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// A picture of one row of the on-screen keyboard, `unit` points tall and as wide as the keyboard,
// its keys laid left to right as the layout has them; what it draws of a key is the subclass's.
// A new next key repaints only the keys it concerns (the one lit before and the one lit now), and
// a row it does not touch not at all; a change of row, unit or size repaints the whole row, even
// when a key's repaint follows in the same frame. Each key is painted once for each way it looks and
// kept as a picture that a repaint copies in: painting its paths and texts anew on every keystroke
// costs more (and the raster engine spreads such fills over worker threads).
class KeyRowLayer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a base of the keyboard's row pictures")
    // The row of the layout, from the top.
    Q_PROPERTY(int row READ row WRITE setRow NOTIFY rowChanged)
    // Points per key unit.
    Q_PROPERTY(double unit READ unit WRITE setUnit NOTIFY unitChanged)
    // The key drawn as the next one to type; empty for none.
    Q_PROPERTY(QString nextKeyID READ nextKeyID WRITE setNextKeyID NOTIFY nextKeyIDChanged)

public:
    explicit KeyRowLayer(QQuickItem *parent = nullptr);

    [[nodiscard]] int row() const { return m_row; }
    void setRow(int row);
    [[nodiscard]] double unit() const { return m_unit; }
    void setUnit(double unit);
    [[nodiscard]] const QString &nextKeyID() const { return m_nextKeyID; }
    void setNextKeyID(const QString &keyID);

    // The ids of the row's keys, left to right.
    [[nodiscard]] QStringList keyIDs() const;
    // The frame of a key of the row in item coordinates; empty for a key of another row.
    [[nodiscard]] QRectF keyRect(const QString &keyID) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void rowChanged();
    void unitChanged();
    void nextKeyIDChanged();

protected:
    // A key of the row and its frame in item coordinates.
    struct Placed {
        const KeyCap *cap = nullptr;
        QRectF frame;
    };
    // The row's keys, laid out once for each row and unit.
    [[nodiscard]] const QList<Placed> &placed() const;
    [[nodiscard]] std::optional<Placed> find(const QString &keyID) const;
    // Repaints the key `keyID` if it lies in this row (and the row is not already to be repainted
    // whole: a part asked for after the whole would narrow the repaint to that part).
    void repaintKey(const QString &keyID);
    // What `cap` looks like as the row stands, as a name: a key looks the same whenever its name
    // is the same.
    [[nodiscard]] virtual QString keyLook(const KeyCap &cap) const = 0;
    // Paints `key` as it stands, in item coordinates, within its frame.
    virtual void paintKey(QPainter *painter, const Placed &key) const = 0;

    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    // A key as painted, in device pixels, and the device pixel of its top left corner.
    struct Painted {
        QImage image;
        QPoint at;
    };

    [[nodiscard]] Painted paintedKey(const Placed &key, const QTransform &device) const;

    int m_row = 0;
    double m_unit = 0;
    QString m_nextKeyID;
    PartialRepaint m_repaint;
    mutable QList<Placed> m_placed;
    mutable int m_placedRow = -1;
    mutable double m_placedUnit = 0;
    // The keys' pictures by key and look, for one row, unit and device transform.
    QHash<QString, Painted> m_painted;
    int m_paintedRow = -1;
    double m_paintedUnit = 0;
    QTransform m_paintedDevice;
};

} // namespace lexo
