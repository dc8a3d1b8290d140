#pragma once

#include "LexoPlatform/desktop/HotKeyRegistering.h"

#include <QtQml/qqml.h>

namespace lexo {

// The shortcut registrar as a type QML can name, for the recorder's `registrar` input.
struct HotKeyRegisteringForeign {
    Q_GADGET
    QML_FOREIGN(lexo::HotKeyRegistering)
    QML_NAMED_ELEMENT(HotKeyRegistering)
    QML_UNCREATABLE("made by the composition root")
};

} // namespace lexo
