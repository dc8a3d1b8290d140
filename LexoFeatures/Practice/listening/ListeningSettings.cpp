/*
 * Reads and writes the listening settings and the word to resume at through the user defaults.
 * Settings pass through normalized() on the way in and on the way out, so callers get values in
 * range whatever is stored. The resume word goes through a held copy, which setLastUnitId fills
 * and storeHeldUnitId empties into the store.
 */
#include "LexoFeatures/Practice/listening/ListeningSettings.h"

#include "LexoFeatures/Practice/listening/ListeningConfig.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoPlatform/UserDefaultsObserver.h"
#include "domain/errors/ErrorDescription.h"
#include "domain/json/JsonCoding.h"
#include "domain/json/JsonDecodingError.h"

#include <QCoreApplication>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <utility>

namespace lexo {

namespace {

// Onto the step grid counted from `lower`, inside [lower, upper]; not a number gives `fallback`.
double listeningSnapped(double value, double lower, double upper, double step, double fallback)
{
    // Tested first because clamp and round would pass a NaN straight through.
    if (std::isnan(value))
        return fallback;
    const double clamped = std::clamp(value, lower, upper);
    // A speed of 1.13 lies 12.6 steps of 0.05 above 0.5, so it goes to step 13, which is 1.15.
    const double steps = std::round((clamped - lower) / step);
    return ListeningSettings::gridDecimal(lower + steps * step);
}

} // namespace

double ListeningSettings::gridDecimal(double value)
{
    return std::round(value * 1e9) / 1e9;
}

ListeningSettings::ListeningSettings(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    connect(&defaults.observer(), &UserDefaultsObserver::valueChanged, this, &ListeningSettings::announce);
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &ListeningSettings::storeHeldUnitId);
}

ListeningSettings::~ListeningSettings()
{
    storeHeldUnitId();
}

PracticeConfig ListeningSettings::config() const
{
    const QVariant stored = m_defaults.value(configKey);
    if (!stored.isValid())
        return PracticeConfig::default_();
    // The JSON is accepted as raw bytes or as text; setConfig writes text.
    const QByteArray data
        = stored.typeId() == QMetaType::QByteArray ? stored.toByteArray() : stored.toString().toUtf8();
    try {
        return normalized(fromJsonData<PracticeConfig>(data));
    } catch (const JsonDecodingError &error) {
        LexoLog::warning(LexoLog::app(), u"Listening settings unreadable · %{public}s · using the defaults",
            { errorDescription(error) });
    }
    return PracticeConfig::default_();
}

ListeningConfig ListeningSettings::configValue() const
{
    return ListeningConfig(config());
}

void ListeningSettings::setConfig(const PracticeConfig &config)
{
    // The store announces the change, which notifies the property.
    const std::optional<QString> text = toJsonText(normalized(config));
    // Compares normalized text, so a config that differs only outside the ranges or off the grid
    // does not cause a write.
    if (text && m_defaults.value(configKey) != QVariant(*text))
        m_defaults.setValue(configKey, *text);
}

std::optional<QString> ListeningSettings::lastUnitId() const
{
    // The held word is newer than the stored one, so it wins.
    return m_heldUnitId ? m_heldUnitId : m_defaults.string(lastUnitIdKey);
}

void ListeningSettings::setLastUnitId(const QString &unitId)
{
    m_heldUnitId = unitId;
    if (!m_holding)
        storeHeldUnitId();
}

void ListeningSettings::holdLastUnitId(bool hold)
{
    m_holding = hold;
    if (!hold)
        storeHeldUnitId();
}

void ListeningSettings::storeHeldUnitId()
{
    // The held word is taken out before storing, so a later call, such as the destructor's after
    // the application's quit signal, finds nothing left to store.
    const std::optional<QString> unitId = std::exchange(m_heldUnitId, std::nullopt);
    // The word already stored is not stored again: a store writes the settings file even when equal.
    if (unitId && m_defaults.string(lastUnitIdKey) != unitId)
        m_defaults.setValue(lastUnitIdKey, *unitId);
}

void ListeningSettings::announce(const QString &key)
{
    if (key == configKey)
        Q_EMIT configChanged();
}

PracticeConfig ListeningSettings::normalized(PracticeConfig config)
{
    const PracticeConfig fallback = PracticeConfig::default_();
    // Endless is -1 and has to skip the clamp, which would make it 1. Other counts are limited: 0
    // becomes 1 and 50 becomes 20.
    if (config.repeatPerWord != endlessRepeats)
        config.repeatPerWord = std::clamp<qint64>(config.repeatPerWord, 1, maxRepeats);
    config.repeatGapSeconds
        = listeningSnapped(config.repeatGapSeconds, 0.0, maxGapSeconds, gapStep, fallback.repeatGapSeconds);
    config.speed = listeningSnapped(config.speed, minSpeed, maxSpeed, speedStep, fallback.speed);
    return config;
}

} // namespace lexo
