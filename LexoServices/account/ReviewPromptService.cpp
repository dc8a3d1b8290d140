/*
 * Counts finished translations and decides from stored dates and counts whether a rating request
 * is due. The usual path is recordTranslationAndPromptIfDue, which counts, checks, asks and then
 * stores the time of asking. The install time has to be recorded beforehand, because without it no
 * prompt is ever due.
 */
#include "LexoServices/account/ReviewPromptService.h"

#include "LexoServices/account/ReviewRequesting.h"

#include "LexoPlatform/UserDefaults.h"

#include "domain/settings/LexoSettingsKeys.h"

namespace lexo {

ReviewPromptService::ReviewPromptService(UserDefaults &defaults, Clock clock)
    : m_defaults(defaults)
    , m_clock(std::move(clock))
{
}

void ReviewPromptService::recordInstallIfNeeded()
{
    // An existing time is kept, so later launches do not restart the waiting period.
    if (!m_defaults.contains(installAtKey))
        m_defaults.setValue(installAtKey, m_clock());
}

void ReviewPromptService::recordTranslation()
{
    m_defaults.setValue(translateCountKey, translateCount() + 1);
}

bool ReviewPromptService::shouldPrompt() const
{
    if (!m_defaults.boolValue(LexoSettingsKeys::aiConsent))
        return false;
    const std::optional<QDateTime> installAt = date(installAtKey);
    if (!installAt)
        return false;
    const QDateTime now = m_clock();
    // Part days do not count: 13 days and 23 hours is 13 whole days, still short of 14.
    if (wholeDays(*installAt, now) < minimumDaysSinceInstall)
        return false;
    if (translateCount() < minimumTranslations)
        return false;
    const std::optional<QDateTime> lastPromptAt = date(lastPromptAtKey);
    // With no earlier prompt stored there is no interval to wait out.
    return !lastPromptAt || wholeDays(*lastPromptAt, now) >= minimumDaysBetweenPrompts;
}

void ReviewPromptService::markPrompted()
{
    m_defaults.setValue(lastPromptAtKey, m_clock());
}

bool ReviewPromptService::recordTranslationAndPromptIfDue(ReviewRequesting &requester)
{
    recordTranslation();
    if (!shouldPrompt())
        return false;
    requester.requestReview();
    // The request reports no outcome, so the next waiting period starts whatever came of it.
    markPrompted();
    return true;
}

qint64 ReviewPromptService::wholeDays(const QDateTime &from, const QDateTime &to)
{
    constexpr qint64 secondsPerDay = 24 * 60 * 60;
    // Integer division drops the remainder: 1209599 seconds give 13 days, 1209600 give 14.
    return from.secsTo(to) / secondsPerDay;
}

std::optional<QDateTime> ReviewPromptService::date(const QString &key) const
{
    const QVariant value = m_defaults.value(key);
    // A value of another type or an invalid date reads as not recorded.
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
        return std::nullopt;
    return value.toDateTime();
}

qint64 ReviewPromptService::translateCount() const
{
    const QVariant value = m_defaults.value(translateCountKey);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::QString: {
        // An INI file hands numbers back as text.
        bool isNumber = false;
        const qint64 count = value.toString().toLongLong(&isNumber);
        // Text "30" counts as 30; text that is not a whole number counts as 0.
        return isNumber ? count : 0;
    }
    default:
        return 0;
    }
}

} // namespace lexo
