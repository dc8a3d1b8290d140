#pragma once

#include <QList>

#include <chrono>
#include <optional>

namespace lexo {

// How loudly a message is surfaced; ordered by raw value, so the built-in comparisons apply.
// `inline_` carries an underscore because `inline` is a C++ keyword.
enum class FeedbackLevel : int { silent = 0, inline_ = 1, toast = 2, banner = 3, dialog = 4 };

[[nodiscard]] constexpr int rawValue(FeedbackLevel level)
{
    return int(level);
}
[[nodiscard]] std::optional<FeedbackLevel> feedbackLevelFromRawValue(int raw);
[[nodiscard]] QList<FeedbackLevel> allFeedbackLevels();
// How long the message stays before it goes by itself; none means until dismissed.
[[nodiscard]] std::optional<std::chrono::milliseconds> autoDismissDuration(FeedbackLevel level);

} // namespace lexo
