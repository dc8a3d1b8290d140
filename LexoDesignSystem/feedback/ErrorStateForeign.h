#pragma once

#include "LexoPlatform/ErrorState.h"

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// A failure's state as QML reads it (message, hint, retryable) on every screen's error view.
struct ErrorStateForeign {
    Q_GADGET
    QML_FOREIGN(lexo::ErrorState)
    QML_ANONYMOUS
};

} // namespace lexo
