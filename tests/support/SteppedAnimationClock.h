#pragma once

#include <QAnimationDriver>

namespace lexo::test {

// Moves Qt's animations on this thread by a clock the test steps, not by the wall clock, from its
// making to its end: nothing animates until `step`, so a machine that runs a frame late cannot make
// an animation end in its first step. A render loop that drives the animations itself (Qt Quick's
// threaded one) keeps its own clock and refuses this one: use it on the offscreen platform, and
// check `isRunning()` once an animation started.
class SteppedAnimationClock final : public QAnimationDriver {
public:
    SteppedAnimationClock() { install(); }
    ~SteppedAnimationClock() override { uninstall(); }
    SteppedAnimationClock(const SteppedAnimationClock &) = delete;
    SteppedAnimationClock &operator=(const SteppedAnimationClock &) = delete;

    [[nodiscard]] qint64 elapsed() const override { return m_elapsed; }

    // Moves every running animation `ms` milliseconds on.
    void step(int ms)
    {
        m_elapsed += ms;
        advance();
    }

protected:
    // Qt counts a started driver's time from where its own clock stood; a driver started again
    // counts from zero, or the first step after a pause would carry the whole pause.
    void start() override
    {
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
};

} // namespace lexo::test
