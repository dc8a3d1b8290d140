/*
 * Builds a real library view model on top of fakes, so that tests can decide what the server, the
 * cache, the preview service, the sync engine and the clock do. A test sets answers or failures on
 * a fake, calls the model and compares the resulting lists and the fakes' logs. Timing is
 * controlled as well: a cache read can be held at a gate and a preview stream advances when the
 * test pushes an event. The harness owns all the parts and keeps them alive for as long as the
 * model uses them.
 */
#pragma once

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoFeatures/Library/LibraryShares.h"
#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/cache/LibraryCaching.h"
#include "LexoServices/capture/PreviewStreaming.h"
#include "LexoServices/sync/SSEConnectionState.h"
#include "support/Await.h"
#include "support/FakeEventStream.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeSyncEngine.h"
#include "support/fakes/LibFakeApi.h"

#include "domain/errors/LexoError.h"
#include "domain/errors/NetworkError.h"
#include "support/fakes/FakeIdentitySession.h"

#include <QMap>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

namespace lexo::test {

// Keeps the order of the list, so comparing the result checks the order as well as the members.
inline QStringList libIDs(const QList<LibraryWordResponse> &words)
{
    QStringList ids;
    for (const LibraryWordResponse &word : words)
        ids.append(word.id);
    return ids;
}

inline QStringList libGroupIDs(const QList<LibraryGroupResponse> &groups)
{
    QStringList ids;
    for (const LibraryGroupResponse &group : groups)
        ids.append(group.id);
    return ids;
}

// The library cache in memory, every operation logged; reads can be held or fail (a failed read is
// an empty list, as the real store gives).
class LibFakeCache final : public LibraryCaching {
public:
    // Tests may fill or read the rows directly, which leaves no trace in `operations`.
    QList<LibraryGroupResponse> groupRows;
    QMap<QString, QList<LibraryWordResponse>> wordRows;
    // In call order; an operation on one group's words carries its id, as in "readWords:g-verbs".
    QStringList operations;
    // Empty means that reads run straight through.
    std::optional<LibraryGate> readGate;
    bool failReads = false;

    QCoro::Task<QList<LibraryGroupResponse>> cachedGroups() override
    {
        // Logged before the wait, so a held read can already be seen in the log.
        operations.append(QStringLiteral("readGroups"));
        QCoro::Task<> held = hold();
        co_await std::move(held);
        // Taken after the wait, so a held read returns what the cache holds when it is let go, not
        // when it was asked.
        QList<LibraryGroupResponse> rows = failReads ? QList<LibraryGroupResponse>() : groupRows;
        co_return rows;
    }
    QCoro::Task<> replaceGroups(QList<LibraryGroupResponse> groups) override
    {
        // Writes do not pass through the gate; holding the reads leaves them free to run.
        operations.append(QStringLiteral("replaceGroups"));
        groupRows = groups;
        co_return;
    }
    // The id is taken by value because the coroutine may be suspended after the caller's own
    // string is gone.
    QCoro::Task<QList<LibraryWordResponse>> cachedWords(QString groupID) override
    {
        operations.append(QStringLiteral("readWords:") + groupID);
        QCoro::Task<> held = hold();
        co_await std::move(held);
        // A group without an entry gives an empty list too, so the caller cannot tell it from a
        // failed read.
        QList<LibraryWordResponse> rows = failReads ? QList<LibraryWordResponse>() : wordRows.value(groupID);
        co_return rows;
    }
    // Never held, so a test can hold the whole read behind it.
    QCoro::Task<QList<LibraryWordResponse>> firstCachedWords(QString groupID, qsizetype count) override
    {
        // Has its own name in the log, so tests can count whole reads apart from these.
        operations.append(QStringLiteral("readFirstWords:") + groupID);
        // A list shorter than `count` comes back entire.
        QList<LibraryWordResponse> rows
            = failReads ? QList<LibraryWordResponse>() : wordRows.value(groupID).mid(0, count);
        co_return rows;
    }
    QCoro::Task<> replaceWords(QList<LibraryWordResponse> words, QString groupID) override
    {
        operations.append(QStringLiteral("replaceWords:") + groupID);
        wordRows.insert(groupID, words);
        co_return;
    }
    QCoro::Task<> clear() override
    {
        operations.append(QStringLiteral("clear"));
        groupRows.clear();
        wordRows.clear();
        co_return;
    }

private:
    QCoro::Task<> hold()
    {
        if (!readGate)
            co_return;
        // Waits on a copy, so a test may reset `readGate` after releasing it without pulling the
        // gate from under a read that has yet to resume.
        const LibraryGate gate = *readGate;
        QCoro::Task<> waiting = gate.wait();
        co_await std::move(waiting);
    }
};

// The preview stream: one test-driven stream per request, or the scripted events when given.
class LibFakePreview final : public PreviewStreaming {
public:
    // One entry per request, including those that fail or are answered from the script.
    QStringList contents;
    // Holds only the streams driven by the test; a failed or scripted request adds none, so the
    // positions need not match those in `contents`.
    QList<FakeEventStream<PreviewStreamEvent>> streams;
    bool failOpenForeign = false;
    std::optional<QList<PreviewStreamEvent>> scripted;

    QCoro::Task<PreviewEventStream> previewStream(
        QString content, QString, std::optional<QList<LibraryMeaning>>, std::optional<QString>) override
    {
        contents.append(content);
        // A set failure comes before a script, and a script before a stream driven by hand.
        if (failOpenForeign)
            throw std::runtime_error("socket closed");
        if (scripted)
            co_return scriptedEventStream(*scripted);
        const FakeEventStream<PreviewStreamEvent> fake;
        // The copy in the list and the local one drive the same stream, which is how a later push
        // reaches the model.
        streams.append(fake);
        co_return fake.stream();
    }
    // Neither fetch finds a stored detail, so a detail shown in these tests has come through a
    // stream.
    QCoro::Task<std::optional<CachedDetailFetch>> fetchDetail(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<CachedDetailFetch>> cachedDetail(QString) override { co_return std::nullopt; }
    void prime(QList<QString>) override { }
};

// The model over the fakes, with real user defaults in a temporary settings file, and its sharing
// role.
struct LibraryHarness {
    // Switching a part off passes a null pointer to the model; the fake itself still exists and
    // stays unused by it.
    explicit LibraryHarness(bool withCache = true, bool withPreview = true, bool withFeedback = true)
        : model(api, uploads, sync, identity, withPreview ? &preview : nullptr, withFeedback ? &feedback : nullptr,
            withCache ? &cache : nullptr, defaults, clock)
    {
    }

    LibFakeApi api;
    LibFakeUploads uploads;
    FakeSyncEngine sync;
    LibFakePreview preview;
    ManualClock clock;
    FeedbackCenter feedback { clock };
    LibFakeCache cache;
    TempSettings settings;
    // Works on the settings object of `settings`, which therefore has to be declared before it.
    SettingsUserDefaults defaults { settings.settings() };
    FakeIdentitySession identity;
    // Members are built in the order of declaration and destroyed in reverse, so the model must
    // stay below all it is given: it then starts with finished parts and goes before them.
    LibraryViewModel model;
    LibraryShares shares { model, api, model.feedbackCenter() };
};

// The connection of the live sync comes back after an interruption, which refreshes the library as
// if everything may have changed. False when the work it started did not settle.
[[nodiscard]] inline bool libReconnect(LibraryHarness &h)
{
    // The first "connected" is just the start of the connection; only the one after "disconnected"
    // ends an interruption and brings the refresh.
    h.model.startLiveSync();
    bool settled = true;
    for (const SSEConnectionState state :
        { SSEConnectionState::connected, SSEConnectionState::disconnected, SSEConnectionState::connected }) {
        h.sync.setConnectionState(state);
        // settle() stands on the left of && so that it still runs after an earlier state failed to
        // settle.
        settled = settle() && settled;
    }
    return settled;
}

inline QStringList libFeedbackMessages(const FeedbackCenter &center)
{
    QStringList messages;
    for (const Feedback &feedback : center.active())
        messages.append(feedback.message);
    return messages;
}

} // namespace lexo::test
