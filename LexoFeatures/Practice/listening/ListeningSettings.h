#pragma once

#include "domain/listening/PracticeConfig.h"

#include <QString>

namespace lexo {

class UserDefaults;

// The listening drill's stored settings (repeats, Chinese audio, pause, speed, loop, shuffle) as one
// JSON text, always inside the ranges the settings panel offers.
class ListeningSettings {
public:
    static inline const QString configKey = QStringLiteral("lexo.listening.config");
    // The word the player prepared or started last, where the drill resumes.
    static inline const QString lastUnitIdKey = QStringLiteral("lexo.listening.lastUnitId");
    // The ranges the settings panel offers; stored values come back inside them.
    static constexpr qint64 endlessRepeats = -1;
    static constexpr qint64 maxRepeats = 20;
    static constexpr double maxGapSeconds = 10.0;
    static constexpr double gapStep = 0.1;
    static constexpr double minSpeed = 0.5;
    static constexpr double maxSpeed = 2.0;
    static constexpr double speedStep = 0.05;

    // The stored settings, inside the panel's ranges; the defaults when none are stored or they cannot
    // be read (logged once, the stored value left as it is).
    [[nodiscard]] static PracticeConfig load(const UserDefaults &defaults);
    static void save(const PracticeConfig &config, UserDefaults &defaults);
    // Repeats −1 or 1 to 20, pause 0 to 10 s on a 0.1 s grid, speed 0.5 to 2 on a 0.05 grid; a value
    // that is not a number becomes the default.
    [[nodiscard]] static PracticeConfig normalized(PracticeConfig config);
    // The decimal a value on one of the panel's grids stands for: rounded to 1e-9, so a sum of
    // steps (0.1 + 0.2) reads and compares as that decimal (0.3, not 0.30000000000000004).
    [[nodiscard]] static double gridDecimal(double value);
};

} // namespace lexo
