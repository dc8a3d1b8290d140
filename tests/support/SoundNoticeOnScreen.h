#pragma once

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoServices/audio/AudioPlaybackService.h"

#include "support/ManualClock.h"
#include "support/QmlLoader.h"
#include "support/Settle.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace lexo::test {

inline const QString noOutputNotice = QStringLiteral("没有可用的音频输出设备");

// A screen's pronunciation presses on the real sound chain and the no-output notice they show among
// the screen's own toasts (`toasts`, shown by a FeedbackHost in the window's popup layer). Made once
// the screen is loaded.
class SoundNoticeOnScreen {
public:
    SoundNoticeOnScreen(QmlLoader &loader, AudioPlaybackService &playback, FeedbackCenter &toasts, ManualClock &clock)
        : m_loader(loader)
        , m_playback(playback)
        , m_toasts(toasts)
        , m_clock(clock)
        , m_missing(&playback, &AudioPlaybackService::outputFailed)
    {
    }

    // The pronunciations that could not sound so far.
    [[nodiscard]] qsizetype missing() const { return m_missing.count(); }

    // The words of the notices shown on the screen.
    [[nodiscard]] QStringList notices() const
    {
        return visibleTextsContaining(m_loader.window()->contentItem(), noOutputNotice);
    }

    // Whether the screen's toasts have risen in.
    [[nodiscard]] bool toastsSettled() const
    {
        const auto *column = m_loader.find<QQuickItem>(QStringLiteral("feedbackColumn"));
        const QList<QQuickItem *> entries = column ? column->childItems() : QList<QQuickItem *> {};
        return std::all_of(
            entries.begin(), entries.end(), [](const QQuickItem *entry) { return entry->opacity() >= 1; });
    }

    // Runs `press` and the pronunciation it starts until it ends.
    void pressAndLetEnd(const std::function<void()> &press)
    {
        press();
        ASSERT_TRUE(waitFor([&] { return !m_playback.playbackPhase().has_value(); }, 15000));
    }

    // The `count`th press since the notices were counted (`press`) shows the one notice, standing
    // alone among the screen's toasts.
    void pressUntilTold(qsizetype count, const std::function<void()> &press)
    {
        ASSERT_NO_FATAL_FAILURE(pressAndLetEnd(press));
        ASSERT_TRUE(waitFor([&] { return m_missing.count() == count; }, 15000)) << "press " << count;
        settle();
        EXPECT_EQ(notices(), QStringList { noOutputNotice }) << "press " << count;
        EXPECT_EQ(m_toasts.active().size(), 1) << "press " << count;
    }

    // The notice's time runs out: gone from the toasts, and from the screen once its way out is over.
    void letTheNoticeLeave()
    {
        m_clock.advance(std::chrono::seconds(3));
        ASSERT_TRUE(waitFor([&] { return m_toasts.active().isEmpty() && notices().isEmpty(); }));
    }

    // The window as drawn once the toasts have risen in, saved as `state`. A toast just told is laid
    // out, and starts its way in from nothing, only with the next frame: until then it stands at full
    // opacity and would pass for settled.
    void captureSettled(const QString &state)
    {
        drawFrame();
        ASSERT_TRUE(waitFor([&] { return toastsSettled(); }));
        drawFrame();
        m_loader.capture(state);
    }

private:
    void drawFrame()
    {
        QSignalSpy drawn(m_loader.window(), &QQuickWindow::frameSwapped);
        m_loader.window()->update();
        drawn.wait(2000);
    }

    QmlLoader &m_loader;
    AudioPlaybackService &m_playback;
    FeedbackCenter &m_toasts;
    ManualClock &m_clock;
    QSignalSpy m_missing;
};

} // namespace lexo::test
