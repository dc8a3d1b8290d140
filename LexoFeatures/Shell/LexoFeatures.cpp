/*
 * Probes two compiled-in paths, one QML screen and one text table, and ends the process through
 * qFatal if either is absent.
 */
#include "LexoFeatures/Shell/LexoFeatures.h"

#include <QFile>

namespace lexo {

bool LexoFeatures::hasResources()
{
    return QFile::exists(QStringLiteral(":/Lexo/Features/Shell/AppShell.qml"))
        && QFile::exists(QStringLiteral(":/lexo/features/capture/l10n/zh-Hans.lproj/Localizable.json"));
}

void LexoFeatures::ensureResources()
{
    if (!hasResources())
        qFatal("unable to find bundle named LexoMac_LexoFeatures");
}

} // namespace lexo
