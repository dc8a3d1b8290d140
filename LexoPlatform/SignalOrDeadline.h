#pragma once

#include "LexoPlatform/Clock.h"
#include "domain/core/OneShot.h"

#include <QCoro/QCoroTask>

#include <QObject>

#include <chrono>
#include <memory>

namespace lexo {

// Finishes `done` once `deadline` has come on `clock`.
inline QCoro::Task<> finishAtDeadline(Clock &clock, std::chrono::milliseconds deadline, std::shared_ptr<OneShot<>> done)
{
    co_await clock.sleepUntil(deadline);
    done->finish();
}

// Completes on the first of: `sender` emits `signal`, `sender` is destroyed, `deadline` comes on
// `clock`. Both are taken one event-loop turn later, so the waiter never resumes inside the emitter
// (an X11 event filter, a window's event handler, its owner's destructor). The caller checks
// afterwards what it waited for, and its own guards.
template <typename Sender, typename Signal>
QCoro::Task<> signalOrDeadline(Clock &clock, std::chrono::milliseconds deadline, const Sender *sender, Signal signal)
{
    const auto done = std::make_shared<OneShot<>>();
    // Holds the connections until the wait ends; it may end inside one of them, so it goes later.
    auto *watch = new QObject;
    QObject::connect(
        sender, signal, watch, [done] { done->finish(); }, Qt::QueuedConnection);
    QObject::connect(
        sender, &QObject::destroyed, watch, [done] { done->finish(); }, Qt::QueuedConnection);
    finishAtDeadline(clock, deadline, done);
    co_await done->wait();
    watch->deleteLater();
}

} // namespace lexo
