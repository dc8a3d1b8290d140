#pragma once

#include <QObject>
#include <QString>

namespace lexo {

// The one observable face of the user's preferences: every write or removal that changes a stored
// value announces its key here, on whatever thread made it (receivers in other threads get it
// queued). View models connect to it and re-read the keys they show; nothing polls.
class UserDefaultsObserver final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void valueChanged(const QString &key);
};

} // namespace lexo
