#pragma once

#include "LexoServices/capture/VoiceCapturing.h"

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The voice recorder as the input dock sees it: its state and meter level.
struct VoiceCapturingForeign {
    Q_GADGET
    QML_FOREIGN(lexo::VoiceCapturing)
    QML_NAMED_ELEMENT(VoiceCapturing)
    QML_UNCREATABLE("made by the composition root")
};

} // namespace lexo
