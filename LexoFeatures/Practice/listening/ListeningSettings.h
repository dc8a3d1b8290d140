#pragma once

#include "domain/listening/PracticeConfig.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

class ListeningConfig;
class UserDefaults;

// The listening drill's stored settings (repeats, Chinese audio, pause, speed, loop, shuffle) as one
// JSON text under one key, and the word it resumes at; always read inside the ranges the settings panel offers: the
// defaults while nothing readable is stored. Writing what is already stored stores nothing, and a change made anywhere
// through the store notifies `config` once. The practice screen's entry builds the one instance.
//
// While a round plays, the word it is on is held here (`holdLastUnitId`) rather than stored at every word: a store
// has the settings file written and synced to the disk. The held word is stored when the hold ends (a pause, a stop,
// the round's end), when this object goes and as the application quits.
class ListeningSettings final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the practice screen")
    Q_MOC_INCLUDE("LexoFeatures/Practice/listening/ListeningConfig.h")
    Q_PROPERTY(lexo::ListeningConfig config READ configValue NOTIFY configChanged)

public:
    // QueueLoopMode as QML reads it (`ListeningSettings.QueueLoop.single`), case for case.
    enum class QueueLoop { off, single, queue };
    Q_ENUM(QueueLoop)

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

    // The store must outlive this object.
    explicit ListeningSettings(UserDefaults &defaults, QObject *parent = nullptr);
    ~ListeningSettings() override;

    // The stored settings, inside the panel's ranges; the defaults when none are stored or they cannot
    // be read (logged, the stored value left as it is).
    [[nodiscard]] PracticeConfig config() const;
    [[nodiscard]] ListeningConfig configValue() const;
    // Stores the settings, brought inside the panel's ranges, unless the stored text already says so.
    void setConfig(const PracticeConfig &config);
    // The word the player prepared or started last, the held one included; none before the first.
    [[nodiscard]] std::optional<QString> lastUnitId() const;
    // Stores the word at once unless a hold is on; the word already stored stores nothing.
    void setLastUnitId(const QString &unitId);
    // While `hold` the words set are kept here; letting go stores the newest.
    void holdLastUnitId(bool hold);
    // Repeats −1 or 1 to 20, pause 0 to 10 s on a 0.1 s grid, speed 0.5 to 2 on a 0.05 grid; a value
    // that is not a number becomes the default.
    [[nodiscard]] static PracticeConfig normalized(PracticeConfig config);
    // The decimal a value on one of the panel's grids stands for: rounded to 1e-9, so a sum of
    // steps (0.1 + 0.2) reads and compares as that decimal (0.3, not 0.30000000000000004).
    [[nodiscard]] static double gridDecimal(double value);

Q_SIGNALS:
    void configChanged();

private:
    void announce(const QString &key);
    void storeHeldUnitId();

    UserDefaults &m_defaults;
    bool m_holding = false;
    std::optional<QString> m_heldUnitId;
};

// The loop mode is the domain's, case for case.
static_assert(static_cast<int>(ListeningSettings::QueueLoop::off) == static_cast<int>(QueueLoopMode::off)
    && static_cast<int>(ListeningSettings::QueueLoop::single) == static_cast<int>(QueueLoopMode::single)
    && static_cast<int>(ListeningSettings::QueueLoop::queue) == static_cast<int>(QueueLoopMode::queue));

} // namespace lexo
