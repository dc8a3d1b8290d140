#pragma once

#include "LexoFeatures/Practice/listening/ListeningSettings.h"
#include "domain/listening/PracticeConfig.h"

#include <QtQml/qqmlregistration.h>

namespace lexo {

// The listening drill's settings as QML holds them: a value wrapping the domain's `PracticeConfig`
// (what the player and the store use), with the loop mode as `ListeningSettings.QueueLoop` because QML
// cannot read an enum declared on a value type. The settings panel's format builds new values in C++;
// QML only reads them and hands them on.
class ListeningConfig {
    Q_GADGET
    QML_VALUE_TYPE(listeningConfig)
    Q_PROPERTY(qint64 repeatPerWord READ repeatPerWord CONSTANT)
    Q_PROPERTY(bool includeZhAudio READ includeZhAudio CONSTANT)
    Q_PROPERTY(double repeatGapSeconds READ repeatGapSeconds CONSTANT)
    Q_PROPERTY(double speed READ speed CONSTANT)
    Q_PROPERTY(lexo::ListeningSettings::QueueLoop queueLoop READ queueLoop CONSTANT)
    Q_PROPERTY(bool shuffle READ shuffle CONSTANT)

public:
    ListeningConfig() = default;
    explicit ListeningConfig(const PracticeConfig &config)
        : m_config(config)
    {
    }

    [[nodiscard]] const PracticeConfig &value() const { return m_config; }
    [[nodiscard]] qint64 repeatPerWord() const { return m_config.repeatPerWord; }
    [[nodiscard]] bool includeZhAudio() const { return m_config.includeZhAudio; }
    [[nodiscard]] double repeatGapSeconds() const { return m_config.repeatGapSeconds; }
    [[nodiscard]] double speed() const { return m_config.speed; }
    [[nodiscard]] ListeningSettings::QueueLoop queueLoop() const
    {
        return ListeningSettings::QueueLoop(m_config.queueLoop);
    }
    [[nodiscard]] bool shuffle() const { return m_config.shuffle; }

    friend bool operator==(const ListeningConfig &, const ListeningConfig &) = default;

private:
    PracticeConfig m_config;
};

} // namespace lexo
