#pragma once

#include "LexoFeatures/Practice/KeyCap.h"

#include <QList>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// A picture of one row of the on-screen keyboard, `unit` points tall and as wide as the keyboard,
// its keys laid left to right as the layout has them; what it draws of a key is the subclass's.
// A new next key repaints only the keys it concerns (the one lit before and the one lit now), and
// a row it does not touch not at all; a change of row, unit or size repaints the whole row, even
// when a key's repaint follows in the same frame.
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
    Q_INVOKABLE [[nodiscard]] QStringList keyIDs() const;
    // The frame of a key of the row in item coordinates; empty for a key of another row.
    Q_INVOKABLE [[nodiscard]] QRectF keyRect(const QString &keyID) const;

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
    [[nodiscard]] QList<Placed> placed() const;
    [[nodiscard]] std::optional<Placed> find(const QString &keyID) const;
    // Repaints the key `keyID` if it lies in this row (and the row is not already to be repainted
    // whole: a part asked for after the whole would narrow the repaint to that part).
    void repaintKey(const QString &keyID);
    // Repaints the whole row.
    void repaintAll();
    // The part of the item a painting was asked for, in item coordinates.
    [[nodiscard]] QRectF askedPart(QPainter *painter) const;

    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    int m_row = 0;
    double m_unit = 0;
    QString m_nextKeyID;
    bool m_repaintAll = true;
};

} // namespace lexo
