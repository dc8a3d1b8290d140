/*
 * Turns the listening settings and the sleep minutes into the rows a settings panel shows, and the
 * panel's choices into requests for new values. Inputs arrive through setConfig and
 * setSleepMinutes, and rows() is worked out from them and from the fixed row specs. A choice or
 * step never alters the stored inputs: it emits change or sleep with the wanted value, and the
 * rows show it once it comes back through a setter. The only state changed directly by a choice is
 * the set of rows opened as custom.
 */
#include "LexoFeatures/Practice/listening/ListeningSettingsPanelFormat.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Practice/listening/ListeningSettings.h"
#include "domain/json/JsonDecodingError.h"
#include "domain/listening/PracticeAudioConstants.h"

#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace lexo {

namespace {

QList<ListeningSettingsPanelFormat::Preset> listeningChoicePresets(
    const QList<double> &values, const QString &zeroLabel, const QString &suffix)
{
    QList<ListeningSettingsPanelFormat::Preset> presets;
    // The zero label replaces both number and suffix; with an empty label, zero is written like
    // the other values.
    for (const double value : values)
        presets.append({ value,
            value == 0.0 && !zeroLabel.isEmpty() ? zeroLabel
                                                 : ListeningSettingsPanelFormat::numberText(value) + suffix });
    return presets;
}

} // namespace

ListeningSettingsPanelFormat::ListeningSettingsPanelFormat(QObject *parent)
    : QObject(parent)
{
}

QString ListeningSettingsPanelFormat::numberText(double value)
{
    // Such values are kept away from the conversion to qint64 below, which is undefined for a NaN,
    // an infinity or a number out of range.
    if (!std::isfinite(value) || std::abs(value) >= 1e15)
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A value the panel shows lies on one of its grids: shown as the decimal it stands for.
    const double decimal = ListeningSettings::gridDecimal(value);
    // Whole numbers go through an integer, so 2.0 reads "2" without a fraction or exponent;
    // 0.30000000000000004 becomes 0.3 first and reads "0.3".
    if (decimal == std::trunc(decimal))
        return QString::number(qint64(decimal));
    return QString::number(decimal, 'g', QLocale::FloatingPointShortest);
}

const QList<ListeningSettingsPanelFormat::RowSpec> &ListeningSettingsPanelFormat::rowSpecs()
{
    // spec() finds a row by int(row), so the order here must follow the values of Row. The last
    // three numbers are the lower and upper bound and the step used for custom values. Presets may
    // lie outside them: endless repeats is -1 and sleep off is 0, both below a lower bound of 1.
    // valueText is called while this static is being built, so it must not call rowSpecs() itself.
    static const QList<RowSpec> specs = {
        { Row::repeats, LexoTexts::string(QStringLiteral("practice.listening.settings.repeats")), {},
            { { 1, valueText(Row::repeats, 1) }, { 3, valueText(Row::repeats, 3) }, { 5, valueText(Row::repeats, 5) },
                { double(ListeningSettings::endlessRepeats), QStringLiteral("∞") } },
            1, double(ListeningSettings::maxRepeats), 1 },
        { Row::gap, LexoTexts::string(QStringLiteral("practice.listening.settings.gap")),
            LexoTexts::string(QStringLiteral("practice.listening.settings.gapSubtitle")),
            listeningChoicePresets(PracticeAudioConstants::repeatGapChoices,
                LexoTexts::string(QStringLiteral("practice.listening.settings.gapNone")),
                LexoTexts::string(QStringLiteral("practice.listening.settings.secondsSuffix"))),
            0, ListeningSettings::maxGapSeconds, ListeningSettings::gapStep },
        { Row::speed, LexoTexts::string(QStringLiteral("practice.listening.settings.speed")), {},
            listeningChoicePresets(PracticeAudioConstants::speedChoices, {}, QStringLiteral("×")),
            ListeningSettings::minSpeed, ListeningSettings::maxSpeed, ListeningSettings::speedStep },
        { Row::sleep, LexoTexts::string(QStringLiteral("practice.listening.settings.sleep")),
            LexoTexts::string(QStringLiteral("practice.listening.settings.sleepSubtitle")),
            { { 0, LexoTexts::string(QStringLiteral("practice.listening.settings.sleepOff")) },
                { 15, QStringLiteral("15") }, { 30, QStringLiteral("30") }, { 60, QStringLiteral("60") } },
            1, 120, 1 },
    };
    return specs;
}

const ListeningSettingsPanelFormat::RowSpec &ListeningSettingsPanelFormat::spec(Row row)
{
    return rowSpecs().at(int(row));
}

double ListeningSettingsPanelFormat::currentValue(
    Row row, const PracticeConfig &config, std::optional<qint64> sleepMinutes)
{
    if (row == Row::repeats)
        return double(config.repeatPerWord);
    if (row == Row::gap)
        return config.repeatGapSeconds;
    if (row == Row::speed)
        return config.speed;
    // No minutes means the timer is off, shown as 0, which is the value of the off preset.
    return double(sleepMinutes.value_or(0));
}

QString ListeningSettingsPanelFormat::valueText(Row row, double value)
{
    if (row == Row::repeats)
        return LexoTexts::formatted(
            QStringLiteral("practice.listening.settings.repeatsValue"), { QString::number(qint64(std::trunc(value))) });
    if (row == Row::gap)
        return LexoTexts::formatted(QStringLiteral("practice.listening.settings.gapValue"), { numberText(value) });
    if (row == Row::speed)
        return numberText(value) + QStringLiteral("×");
    return LexoTexts::formatted(
        QStringLiteral("practice.listening.settings.sleepValue"), { QString::number(qint64(std::trunc(value))) });
}

std::optional<ListeningSettingsPanelFormat::Preset> ListeningSettingsPanelFormat::matchingPreset(Row row, double value)
{
    for (const Preset &preset : spec(row).presets) {
        // The comparison is exact, so values have to arrive as plain decimals, as gridDecimal
        // leaves them; a sum with a rounding remainder would match no preset.
        if (preset.value == value)
            return preset;
    }
    return std::nullopt;
}

double ListeningSettingsPanelFormat::stepped(Row row, double value, int direction)
{
    const RowSpec &rowSpec = spec(row);
    // Counts whole steps from the lower bound, then moves one. Speed 1.13 is nearest step 13, so a
    // step up gives 14, or 1.2. Endless repeats, -1, is clamped to 1 first, so a step up gives 2
    // and a step down stays at 1.
    const double steps = std::round((std::clamp(value, rowSpec.lower, rowSpec.upper) - rowSpec.lower) / rowSpec.step)
        + (direction > 0 ? 1 : -1);
    const double moved = std::clamp(rowSpec.lower + steps * rowSpec.step, rowSpec.lower, rowSpec.upper);
    return ListeningSettings::gridDecimal(moved);
}

void ListeningSettingsPanelFormat::setConfig(const PracticeConfig &config)
{
    // An equal config coming back emits nothing, so setting it again does not rebuild the rows.
    if (config == m_config)
        return;
    m_config = config;
    Q_EMIT inputsChanged();
    Q_EMIT rowsChanged();
}

void ListeningSettingsPanelFormat::setSleepMinutes(int minutes)
{
    // Negative minutes count as off, and are made 0 before the comparison so that they do not
    // signal a change when the timer is already off.
    minutes = std::max(minutes, 0);
    if (minutes == m_sleepMinutes)
        return;
    m_sleepMinutes = minutes;
    Q_EMIT inputsChanged();
    Q_EMIT rowsChanged();
}

double ListeningSettingsPanelFormat::current(Row row) const
{
    return currentValue(row, m_config, m_sleepMinutes > 0 ? std::optional<qint64>(m_sleepMinutes) : std::nullopt);
}

bool ListeningSettingsPanelFormat::isCustomMode(Row row) const
{
    // A value that matches no preset forces custom mode. A row the user opened stays custom even
    // while its value equals a preset, so stepping across one does not close it.
    return !matchingPreset(row, current(row)) || m_customExpanded.contains(int(row));
}

QVariantList ListeningSettingsPanelFormat::rows() const
{
    QVariantList out;
    for (const RowSpec &rowSpec : rowSpecs()) {
        QVariantList options;
        for (const Preset &preset : rowSpec.presets)
            options.append(
                QVariantMap { { QStringLiteral("value"), preset.value }, { QStringLiteral("label"), preset.label } });
        options.append(
            QVariantMap { { QStringLiteral("value"), customValue }, { QStringLiteral("label"), customLabel() } });
        const double value = current(rowSpec.row);
        const bool custom = isCustomMode(rowSpec.row);
        const std::optional<Preset> preset = matchingPreset(rowSpec.row, value);
        // preset is dereferenced only when custom is false, and isCustomMode returns false only if
        // a preset matches. For endless repeats, -1, canStepDown is false and canStepUp is true.
        out.append(QVariantMap {
            { QStringLiteral("title"), rowSpec.title },
            { QStringLiteral("subtitle"), rowSpec.subtitle },
            { QStringLiteral("options"), options },
            { QStringLiteral("selection"), custom ? QVariant(customValue) : QVariant(preset->value) },
            { QStringLiteral("customMode"), custom },
            { QStringLiteral("valueText"), valueText(rowSpec.row, value) },
            { QStringLiteral("canStepDown"), value > rowSpec.lower },
            { QStringLiteral("canStepUp"), value < rowSpec.upper },
        });
    }
    return out;
}

QString ListeningSettingsPanelFormat::zhAudioSubtitle() const
{
    return LexoTexts::string(m_config.includeZhAudio ? QStringLiteral("practice.listening.settings.zhAudioOn")
                                                     : QStringLiteral("practice.listening.settings.zhAudioOff"));
}

void ListeningSettingsPanelFormat::choose(int row, const QVariant &value)
{
    // The index comes from outside, so it is checked before it is cast to Row and used to look up
    // the spec.
    if (row < 0 || row >= rowSpecs().size())
        return;
    const Row which = Row(row);
    const RowSpec &rowSpec = spec(which);
    if (value.toString() == customValue) {
        // Opened before the value is adjusted: the clamped value can equal a preset, and without
        // this entry the row would leave custom mode at once.
        m_customExpanded.insert(row);
        Q_EMIT rowsChanged();
        const double now = current(which);
        // Endless repeats becomes 1 and sleep off becomes 1 minute, since neither lies in the
        // range the steps cover. A value already inside is left alone and no change is requested.
        if (now < rowSpec.lower || now > rowSpec.upper)
            apply(which, std::clamp(now, rowSpec.lower, rowSpec.upper));
        return;
    }
    bool isNumber = false;
    const double preset = value.toDouble(&isNumber);
    if (!isNumber)
        return;
    // Closing the custom mode is signalled separately, because choosing the preset that is already
    // current may bring no new value back through the setters.
    if (m_customExpanded.remove(row))
        Q_EMIT rowsChanged();
    apply(which, preset);
}

void ListeningSettingsPanelFormat::step(int row, int direction)
{
    if (row < 0 || row >= rowSpecs().size() || direction == 0)
        return;
    const Row which = Row(row);
    // Steps from the current value, not from the last one requested, so a request has to come back
    // through a setter before the next step builds on it.
    apply(which, stepped(which, current(which), direction));
}

void ListeningSettingsPanelFormat::setChineseAudio(bool on)
{
    // Works on a copy, so the other settings are carried along unchanged and m_config stays as it
    // was.
    PracticeConfig config = m_config;
    config.includeZhAudio = on;
    Q_EMIT change(ListeningConfig(config));
}

void ListeningSettingsPanelFormat::apply(Row row, double value)
{
    if (row == Row::sleep) {
        // Sleep is not part of the config, so it has its own signal and returns before a config is
        // built.
        Q_EMIT sleep(value == 0.0 ? 0 : int(std::trunc(value)));
        return;
    }
    PracticeConfig config = m_config;
    if (row == Row::repeats)
        config.repeatPerWord = qint64(std::trunc(value));
    else if (row == Row::gap)
        config.repeatGapSeconds = value;
    else
        config.speed = value;
    Q_EMIT change(ListeningConfig(config));
}

QString ListeningSettingsPanelFormat::customLabel()
{
    return LexoTexts::string(QStringLiteral("practice.listening.settings.custom"));
}

} // namespace lexo
