#pragma once

#include "domain/capture/QuickTranslateStreamEvent.h"

namespace lexo::test {

// Translation events as a fake stream hands them out.
inline QuickTranslateStreamEvent partialEvent(const char16_t *translation)
{
    TranslatePartial value;
    value.translation = QString::fromUtf16(translation);
    return QuickTranslateStreamEvent::partial(value);
}

inline QuickTranslateStreamEvent doneEvent(const char16_t *translation)
{
    TranslateResult result;
    result.translation = QString::fromUtf16(translation);
    return QuickTranslateStreamEvent::done(result);
}

} // namespace lexo::test
