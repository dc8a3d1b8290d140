#pragma once

#include <QString>

namespace lexo {

// The head of the features layer: its version text and the check that its resources (screens,
// texts, icons) are compiled into the program.
class LexoFeatures {
public:
    LexoFeatures() = delete;

    [[nodiscard]] static QString version() { return QStringLiteral("0.0.0-phase-0"); }
    // Stops the process when the features' resources are missing: a packaging fault, not something to
    // run on without.
    static void ensureResources();
    [[nodiscard]] static bool hasResources();
};

} // namespace lexo
