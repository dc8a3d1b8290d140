#pragma once

#include "LexoServices/capture/TranslationStreaming.h"

#include <QUrl>

namespace lexo {

// Translates a recorded phrase: the backend transcribes it and streams the same events as the
// quick-translate stream.
class VoiceTranslating {
public:
    virtual ~VoiceTranslating() = default;

    // Takes over the recording file at `fileURL` and deletes it however the call or its stream ends.
    // The stream once the server has answered with a 2xx status; failures before that are thrown.
    virtual QCoro::Task<QuickTranslateEventStream> voiceTranslate(QUrl fileURL) = 0;
};

} // namespace lexo
