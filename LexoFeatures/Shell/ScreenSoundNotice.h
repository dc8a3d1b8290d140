#pragma once

#include "LexoPlatform/AudioError.h"

#include <QObject>

namespace lexo {

class AppRouter;
class AudioPlaybackService;
class FeedbackCenter;

// Tells the screen shown that a pronunciation could not sound (the translate screen's pills, the
// library's word cards, the settings' voice preview): 没有可用的音频输出设备 (or 声音服务没有响应) among
// that screen's own toasts, every time, one notice standing at a time. The practice screen's drills
// tell their own (PracticeSoundNotice), so nothing is told here while it is shown.
class ScreenSoundNotice final : public QObject {
    Q_OBJECT
public:
    struct Toasts {
        FeedbackCenter &capture;
        FeedbackCenter &library;
        FeedbackCenter &settings;
    };

    ScreenSoundNotice(AudioPlaybackService &playback, const AppRouter &router, Toasts toasts);

    void tell(AudioError::Kind reason);

private:
    const AppRouter &m_router;
    const Toasts m_toasts;
};

} // namespace lexo
