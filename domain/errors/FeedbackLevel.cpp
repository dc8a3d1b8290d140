/*
 * Converts, lists and times the feedback levels, with the five enumerators spelled out by hand
 * where they are listed or timed.
 */
#include "domain/errors/FeedbackLevel.h"

namespace lexo {

std::optional<FeedbackLevel> feedbackLevelFromRawValue(int raw)
{
    // The range test relies on the raw values running from 0 to 4 without gaps: 4 gives dialog,
    // while -1 and 5 give none.
    if (raw < rawValue(FeedbackLevel::silent) || raw > rawValue(FeedbackLevel::dialog))
        return std::nullopt;
    return FeedbackLevel(raw);
}

QList<FeedbackLevel> allFeedbackLevels()
{
    return { FeedbackLevel::silent, FeedbackLevel::inline_, FeedbackLevel::toast, FeedbackLevel::banner,
        FeedbackLevel::dialog };
}

std::optional<std::chrono::milliseconds> autoDismissDuration(FeedbackLevel level)
{
    using namespace std::chrono_literals;
    switch (level) {
    case FeedbackLevel::inline_:
        return 3200ms;
    case FeedbackLevel::toast:
        return 2800ms;
    case FeedbackLevel::silent:
    case FeedbackLevel::banner:
    case FeedbackLevel::dialog:
        break;
    }
    return std::nullopt;
}

} // namespace lexo
