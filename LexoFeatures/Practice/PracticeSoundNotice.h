#pragma once

#include "LexoPlatform/AudioError.h"

#include <QObject>

namespace lexo {

class AppRouter;
class AudioPlaybackService;
class FeedbackCenter;

// Tells the practice screen's drill shown that a pronunciation could not sound (the typing drill's
// speaker and its shortcut, its key sounds, the spelling drill's words and replays, the listening drill's panel):
// 没有可用的音频输出设备 (or 声音服务没有响应) among that drill's own toasts, every time, one notice
// standing at a time; nothing while another screen is shown, which the application tells itself.
class PracticeSoundNotice final : public QObject {
    Q_OBJECT
public:
    struct Toasts {
        FeedbackCenter &typing;
        FeedbackCenter &spelling;
        FeedbackCenter &listening;
    };

    PracticeSoundNotice(AudioPlaybackService &playback, const AppRouter &router, Toasts toasts);

    // Tells the drill shown that a sound of its own could not sound (the typing drill's key sounds).
    void tell(AudioError::Kind reason);

private:
    const AppRouter &m_router;
    const Toasts m_toasts;
};

} // namespace lexo
