#pragma once

#include "LexoServices/updates/LexoUpdater.h"

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The updater as QML sees it: the sidebar's badge and the menu's manual check.
struct LexoUpdaterForeign {
    Q_GADGET
    QML_FOREIGN(lexo::LexoUpdater)
    QML_NAMED_ELEMENT(LexoUpdater)
    QML_UNCREATABLE("made by the composition root")
};

} // namespace lexo
