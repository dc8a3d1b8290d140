#pragma once

#include "LexoFeatures/Practice/drills/DrillKeyPress.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// A drill's keys, taken in C++ before the handlers of `target` (the item that holds the drill's
// keyboard focus, or an item in it that let the key go on) and the menus: each key event is read
// once into a `DrillKeyPress`, and a subclass asks its drill's rule table and does what it decides.
// The shortcut override asks the same rules as the press, so a menu shortcut never takes a key the
// drill handles and the drill takes no more than a press consumes. The peek (Tab held) belongs to
// the view, which the filter asks to change it.
class DrillKeyFilter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a base of the drills' key filters")
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)

public:
    using QObject::QObject;

    [[nodiscard]] QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);

Q_SIGNALS:
    void targetChanged();
    void peekRequested(bool value);

protected:
    // Whether the drill takes this press; asked before the press, for the shortcut override.
    [[nodiscard]] virtual bool takes(const DrillKeyPress &press) const = 0;
    // Does what the press asks; true when the drill took it (as `takes` says).
    virtual bool press(const DrillKeyPress &press) = 0;
    // Does what the release asks; true when the drill took it.
    virtual bool release(const DrillKeyPress &release) = 0;

private:
    bool eventFilter(QObject *watched, QEvent *event) final;

    QPointer<QQuickItem> m_target;
};

} // namespace lexo
