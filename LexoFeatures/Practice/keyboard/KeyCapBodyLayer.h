#pragma once

#include "LexoFeatures/Practice/keyboard/KeyCap.h"
#include "LexoFeatures/Practice/keyboard/KeyCapFill.h"
#include "LexoFeatures/Practice/keyboard/KeyRowLayer.h"

#include <QList>
#include <QRectF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The key bodies of one row of the on-screen keyboard, painted as one picture under the finger
// guide: the next key solid in the accent colour, every other key keycap glass tinted as
// `KeyCapFill` says (the Shift key to hold with the accent, typing keys with their finger's
// colour), the arrow cluster as four half-height keys. A new Shift hint, as a new next key,
// repaints only the keys it concerns.
class KeyCapBodyLayer : public lexo::KeyRowLayer {
    Q_OBJECT
    QML_ELEMENT
    // The Shift key tinted as the one to hold; empty for none.
    Q_PROPERTY(QString shiftKeyID READ shiftKeyID WRITE setShiftKeyID NOTIFY shiftKeyIDChanged)

public:
    // A body: its key, its rectangle (in row coordinates) and its corner radius.
    struct Body {
        QString keyID;
        QRectF rect;
        double radius = 0;

        friend bool operator==(const Body &, const Body &) = default;
    };

    explicit KeyCapBodyLayer(QQuickItem *parent = nullptr);

    [[nodiscard]] const QString &shiftKeyID() const { return m_shiftKeyID; }
    void setShiftKeyID(const QString &keyID);

    // The bodies of row `row` at `unit`, left to right: a key's body inset inside its frame, the
    // arrow cluster's four half keys each inset inside its slot. None for a row the layout lacks.
    [[nodiscard]] static QList<Body> bodies(int row, double unit);

    // The rectangles a key's body covers in item coordinates (four for the arrow cluster); none
    // for a key of another row.
    Q_INVOKABLE [[nodiscard]] QVariantList bodyRects(const QString &keyID) const;
    // How a key of the row is filled as it stands: {solid, tint (alpha: its opacity), color (the
    // body's colour as painted), edge (its hairline's colour, transparent when it has none)};
    // empty for a key of another row.
    Q_INVOKABLE [[nodiscard]] QVariantMap fill(const QString &keyID) const;

Q_SIGNALS:
    void shiftKeyIDChanged();

protected:
    [[nodiscard]] QString keyLook(const KeyCap &cap) const override;
    void paintKey(QPainter *painter, const Placed &key) const override;

private:
    [[nodiscard]] KeyCapFill fillOf(const KeyCap &cap) const;

    QString m_shiftKeyID;
};

} // namespace lexo
