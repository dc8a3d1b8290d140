#pragma once

#include "LexoFeatures/Practice/listening/ListeningConfig.h"
#include "domain/listening/PracticeConfig.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// What the listening settings panel shows and what a choice in it changes, built inside the panel
// from the settings in force (`config`, `sleepMinutes`). Four rows of preset chips with a "自定义"
// chip that opens a stepper line, then the Chinese-audio switch. A choice never changes the inputs:
// it emits `change` with all six settings (one of them changed) or `sleep` with the minutes (0 for
// off), and the host hands the new values back. Which rows the user opened for custom values is this
// object's own state, so a new panel shows a custom value that equals a preset as that preset.
class ListeningSettingsPanelFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The settings as ListeningViewModel.config gives them.
    Q_PROPERTY(lexo::ListeningConfig config READ configValue WRITE setConfigValue NOTIFY inputsChanged)
    // The running sleep timer's minutes; 0 when off.
    Q_PROPERTY(int sleepMinutes READ sleepMinutes WRITE setSleepMinutes NOTIFY inputsChanged)
    // One entry per stepped row, top to bottom: { key, title, subtitle, options: [{ value, label }],
    // selection (a preset's value or "custom"), customMode, valueText, canStepDown, canStepUp }.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool includeZhAudio READ includeZhAudio NOTIFY inputsChanged)
    Q_PROPERTY(QString zhAudioSubtitle READ zhAudioSubtitle NOTIFY inputsChanged)

public:
    enum class Row { repeats, gap, speed, sleep };

    struct Preset {
        double value;
        QString label;
        friend bool operator==(const Preset &, const Preset &) = default;
    };
    struct RowSpec {
        Row row;
        QString title;
        QString subtitle;
        QList<Preset> presets;
        double lower;
        double upper;
        double step;
    };

    [[nodiscard]] static QString customLabel();
    static inline const QString customValue = QStringLiteral("custom");

    explicit ListeningSettingsPanelFormat(QObject *parent = nullptr);

    // The value as the decimal its grid stands for: without a fraction when whole, else in its
    // shortest form (0.1 + 0.2 reads 0.3).
    [[nodiscard]] static QString numberText(double value);
    [[nodiscard]] static const QList<RowSpec> &rowSpecs();
    [[nodiscard]] static const RowSpec &spec(Row row);
    [[nodiscard]] static double currentValue(Row row, const PracticeConfig &config, std::optional<qint64> sleepMinutes);
    [[nodiscard]] static QString valueText(Row row, double value);
    // The first preset equal to the value; none when no preset matches.
    [[nodiscard]] static std::optional<Preset> matchingPreset(Row row, double value);
    // Moved one step up (+1) or down (−1), kept in the row's range and on its step grid.
    [[nodiscard]] static double stepped(Row row, double value, int direction);

    [[nodiscard]] const PracticeConfig &config() const { return m_config; }
    [[nodiscard]] ListeningConfig configValue() const { return ListeningConfig(m_config); }
    void setConfig(const PracticeConfig &config);
    void setConfigValue(const ListeningConfig &config) { setConfig(config.value()); }
    [[nodiscard]] int sleepMinutes() const { return m_sleepMinutes; }
    void setSleepMinutes(int minutes);
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] bool includeZhAudio() const { return m_config.includeZhAudio; }
    [[nodiscard]] QString zhAudioSubtitle() const;
    [[nodiscard]] bool isCustomMode(Row row) const;

    // A chip of a row (its index in `rows`): a preset's value, or "custom".
    Q_INVOKABLE void choose(int row, const QVariant &value);
    // The stepper of a row in custom mode: +1 or −1.
    Q_INVOKABLE void step(int row, int direction);
    Q_INVOKABLE void setChineseAudio(bool on);

Q_SIGNALS:
    void inputsChanged();
    void rowsChanged();
    void change(lexo::ListeningConfig config);
    void sleep(int minutes);

private:
    void apply(Row row, double value);
    [[nodiscard]] double current(Row row) const;

    PracticeConfig m_config;
    int m_sleepMinutes = 0;
    QSet<int> m_customExpanded; // rows by index
};

} // namespace lexo
