#pragma once

#include "LexoServices/account/ReviewPromptTiming.h"
#include "LexoServices/account/ReviewRequesting.h"

namespace lexo::test {

// Review timing decided by the test: a prompt is due while `due` holds. Asking (through
// recordTranslationAndPromptIfDue) clears `due`, as the real rule's 180-day pause does.
class FakeReviewPromptTiming final : public ReviewPromptTiming {
public:
    bool due = false;
    bool installRecorded = false;
    int translations = 0;
    int prompts = 0;

    void recordInstallIfNeeded() override { installRecorded = true; }
    void recordTranslation() override { ++translations; }
    [[nodiscard]] bool shouldPrompt() const override { return due; }
    void markPrompted() override
    {
        ++prompts;
        due = false;
    }
    bool recordTranslationAndPromptIfDue(ReviewRequesting &requester) override
    {
        recordTranslation();
        if (!shouldPrompt())
            return false;
        requester.requestReview();
        markPrompted();
        return true;
    }
};

} // namespace lexo::test
