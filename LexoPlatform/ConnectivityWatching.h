#pragma once

#include <QObject>

namespace lexo {

// Whether the machine has a network at all, so that a request made while offline can wait for the
// network instead of failing at once. Emits changed() whenever the answer may have changed.
class ConnectivityWatching : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True only when the system knows it is offline; unknown counts as online.
    [[nodiscard]] virtual bool isOffline() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace lexo
