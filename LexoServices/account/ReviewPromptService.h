#pragma once

#include "LexoServices/account/ReviewPromptTiming.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace lexo {

class ReviewRequesting;
class UserDefaults;

// Decides when the application may ask for a store rating: with AI consent given, at least 14 days
// after first use, after at least 30 finished translations, and at least 180 days after the last
// request. Days are whole 24-hour days. All state lives in the user defaults; nothing fails.
class ReviewPromptService final : public ReviewPromptTiming {
public:
    using Clock = std::function<QDateTime()>;

    static inline const QString installAtKey = QStringLiteral("lexo.review.installAt");
    static inline const QString translateCountKey = QStringLiteral("lexo.review.translateCount");
    static inline const QString lastPromptAtKey = QStringLiteral("lexo.review.lastPromptAt");

    static constexpr qint64 minimumDaysSinceInstall = 14;
    static constexpr qint64 minimumTranslations = 30;
    static constexpr qint64 minimumDaysBetweenPrompts = 180;

    explicit ReviewPromptService(UserDefaults &defaults, Clock clock = &QDateTime::currentDateTimeUtc);

    void recordInstallIfNeeded() override;
    void recordTranslation() override;
    [[nodiscard]] bool shouldPrompt() const override;
    void markPrompted() override;
    bool recordTranslationAndPromptIfDue(ReviewRequesting &requester) override;

    // Whole 24-hour days from `from` to `to`, rounded toward zero (negative when `from` is later).
    [[nodiscard]] static qint64 wholeDays(const QDateTime &from, const QDateTime &to);

private:
    [[nodiscard]] std::optional<QDateTime> date(const QString &key) const;
    [[nodiscard]] qint64 translateCount() const;

    UserDefaults &m_defaults;
    Clock m_clock;
};

} // namespace lexo
