#pragma once

namespace lexo {

class ReviewRequesting;

// When the application may ask for a store rating, as the capture screen uses it.
class ReviewPromptTiming {
public:
    virtual ~ReviewPromptTiming() = default;

    // Stores now as the first-use time unless one is stored already.
    virtual void recordInstallIfNeeded() = 0;
    virtual void recordTranslation() = 0;
    [[nodiscard]] virtual bool shouldPrompt() const = 0;
    virtual void markPrompted() = 0;
    // The step after a finished translation: counts it, and when a prompt is due shows the request
    // and records it. Returns whether it asked.
    virtual bool recordTranslationAndPromptIfDue(ReviewRequesting &requester) = 0;
};

} // namespace lexo
