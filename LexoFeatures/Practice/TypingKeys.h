#pragma once

#include "LexoFeatures/Practice/TypingKeyRules.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The typing panel's key rules as QML asks them: a press gives {action, consumed, click, character},
// `action` a case of `TypingKeys.Action`.
class TypingKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    enum class Action { none, speak, togglePin, markMastered, startPeek, backspace, unpin, leave, advance, type };
    Q_ENUM(Action)

    using QObject::QObject;

    Q_INVOKABLE [[nodiscard]] QVariantMap press(
        int key, const QString &text, int modifiers, bool autoRepeat, bool detailPeek, bool islandPinned) const;
    // Whether `press` would consume the key: what a shortcut override asks, without building the map.
    Q_INVOKABLE [[nodiscard]] bool consumes(
        int key, const QString &text, int modifiers, bool autoRepeat, bool detailPeek, bool islandPinned) const;
    Q_INVOKABLE [[nodiscard]] bool releaseEndsPeek(int key, bool autoRepeat) const;
};

} // namespace lexo
