#include "LexoFeatures/Capture/CaptureFakes.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include "domain/errors/DomainError.h"
#include "domain/errors/SyncError.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace lexo {
namespace {

using namespace test;

TranslatePartial partialWord(const QString &word)
{
    TranslatePartial partial;
    partial.word = word;
    partial.translation = QStringLiteral("译");
    return partial;
}

QString reasonOf(const CaptureState &state)
{
    const auto *error = dynamic_cast<const SyncError *>(state.error());
    return error ? error->reason() : QString();
}

TEST(CaptureQueueTest, ASubmittedTextIsNormalisedQueuedAndTheFieldCleared)
{
    CaptureRig rig;
    QSignalSpy ticks(&rig.vm(), &CaptureViewModel::submitTickChanged);
    rig.vm().setInputText(QStringLiteral("  don\u2019t   give\nup  "));
    rig.vm().submit(CaptureEntryPoint::floating);
    EXPECT_EQ(rig.translation.queries, QStringList { QStringLiteral("don't give up") });
    EXPECT_EQ(rig.vm().inputText(), QString());
    EXPECT_EQ(rig.vm().submitTick(), 1);
    EXPECT_EQ(ticks.size(), 1);
    EXPECT_EQ(rig.vm().lastEntryPoint(), CaptureEntryPoint::floating);
    EXPECT_EQ(rig.vm().state().kind(), CaptureState::Kind::submitting);
    EXPECT_EQ(rig.vm().state().queryText(), QStringLiteral("don't give up"));
}

TEST(CaptureQueueTest, BlankInputChangesNothing)
{
    CaptureRig rig;
    QSignalSpy states(&rig.vm(), &CaptureViewModel::stateChanged);
    const QString blank = QStringLiteral(" \u200B\n\t ");
    rig.vm().setInputText(blank);
    rig.vm().submit(CaptureEntryPoint::main);
    EXPECT_EQ(rig.vm().inputText(), blank);
    EXPECT_EQ(rig.vm().submitTick(), 0);
    EXPECT_TRUE(rig.translation.queries.isEmpty());
    EXPECT_EQ(states.size(), 0);
}

TEST(CaptureQueueTest, SubmitsWhileStreamingRunInOrderEachWithItsOwnTurn)
{
    CaptureRig rig;
    QStringList finalized;
    QObject::connect(&rig.vm(), &CaptureViewModel::turnFinalized, [&](const QString &id) {
        // Emitted after the append: the save flow finds the turn.
        ASSERT_FALSE(rig.vm().timeline().isEmpty());
        EXPECT_EQ(rig.vm().timeline().last().id, id);
        finalized.append(id);
    });
    for (const char *text : { "one", "two", "two" }) {
        rig.vm().setInputText(QString::fromLatin1(text));
        rig.vm().submit(CaptureEntryPoint::main);
    }
    EXPECT_EQ(rig.translation.queries, QStringList { QStringLiteral("one") });
    EXPECT_EQ(rig.vm().pendingQueue().size(), 2);

    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(rig.translation.streams.size(), i + 1);
        rig.translation.streams[i].push(Event::partial(partialWord(rig.translation.queries[i])));
        rig.translation.streams[i].push(Event::done(result(rig.translation.queries[i])));
        settle();
    }
    EXPECT_EQ(rig.translation.queries, (QStringList { "one", "two", "two" }));
    EXPECT_EQ(ids(rig.vm().timeline()), finalized);
    ASSERT_EQ(finalized.size(), 3);
    EXPECT_NE(finalized[1], finalized[2]);
    EXPECT_EQ(rig.sync.upserts.size(), 3);
    EXPECT_EQ(rig.vm().state().kind(), CaptureState::Kind::finalized);
    EXPECT_FALSE(rig.vm().isStreamRunning());
}

TEST(CaptureQueueTest, HowATextStreamEnds)
{
    struct Case {
        const char *name;
        std::function<void(FakeEventStream<Event> &)> script;
        QString reason;
    };
    const QList<Case> cases {
        { "partials, then the end",
            [](FakeEventStream<Event> &s) {
                s.push(Event::partial(partialWord(QStringLiteral("r"))));
                s.end();
            },
            QStringLiteral("stream ended without done event") },
        { "no event", [](FakeEventStream<Event> &s) { s.end(); }, QStringLiteral("no event received") },
        { "an error event, then the end",
            [](FakeEventStream<Event> &s) {
                s.push(Event::partial(partialWord(QStringLiteral("r"))));
                s.push(Event::error(QStringLiteral("model busy"), QStringLiteral("E42")));
            },
            QStringLiteral("[E42] model busy") },
        { "a failure while reading",
            [](FakeEventStream<Event> &s) { s.fail(SyncError::streamAborted(QStringLiteral("cut"))); },
            QStringLiteral("cut") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CaptureRig rig;
        rig.vm().setInputText(QStringLiteral("run"));
        rig.vm().submit(CaptureEntryPoint::main);
        c.script(rig.translation.streams.first());
        settle();
        EXPECT_EQ(rig.vm().state().kind(), CaptureState::Kind::failed);
        EXPECT_EQ(rig.vm().state().queryText(), QStringLiteral("run"));
        EXPECT_EQ(reasonOf(rig.vm().state()), c.reason);
        EXPECT_TRUE(rig.vm().timeline().isEmpty());
        EXPECT_FALSE(rig.vm().isStreamRunning());
    }
}

TEST(CaptureQueueTest, FailuresBeforeTheStreamKeepALexoErrorAndWrapAnyOther)
{
    CaptureRig rig;
    rig.translation.openError = std::shared_ptr<const LexoError>(DomainError::aiConsentRequired().clone());
    rig.vm().setInputText(QStringLiteral("run"));
    rig.vm().submit(CaptureEntryPoint::main);
    settle();
    ASSERT_NE(rig.vm().state().error(), nullptr);
    EXPECT_EQ(rig.vm().state().error()->code(), DomainError::aiConsentRequired().code());

    rig.translation.openError.reset();
    rig.translation.throwForeign = true;
    rig.vm().retry();
    settle();
    EXPECT_EQ(rig.vm().state().kind(), CaptureState::Kind::failed);
    EXPECT_EQ(reasonOf(rig.vm().state()), QStringLiteral("socket reset")) << reasonOf(rig.vm().state()).toStdString();
}

TEST(CaptureQueueTest, HowAVoiceStreamEnds)
{
    struct Case {
        const char *name;
        std::function<void(FakeEventStream<Event> &)> script;
        QString reason;
    };
    const QList<Case> cases {
        { "partials, then the end",
            [](FakeEventStream<Event> &s) {
                s.push(Event::partial(partialWord(QStringLiteral("hello"))));
                s.end();
            },
            QStringLiteral("voice stream ended without done") },
        { "nothing recognised", [](FakeEventStream<Event> &s) { s.end(); }, QStringLiteral("没有听清，请再说一遍") },
        { "an error event", [](FakeEventStream<Event> &s) { s.push(Event::error(QStringLiteral("bad audio"))); },
            QStringLiteral("bad audio") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CaptureRig rig;
        rig.vm().submitVoice(QUrl::fromLocalFile(QStringLiteral("/tmp/none.m4a")), CaptureEntryPoint::main);
        EXPECT_EQ(rig.vm().submitTick(), 1);
        EXPECT_EQ(rig.vm().state().queryText(), QString());
        c.script(rig.voice.streams.first());
        settle();
        EXPECT_EQ(rig.vm().state().kind(), CaptureState::Kind::failed);
        EXPECT_EQ(rig.vm().state().queryText(), QString());
        EXPECT_EQ(reasonOf(rig.vm().state()), c.reason);
        // A failed voice turn has nothing to retry.
        rig.vm().retry();
        EXPECT_EQ(rig.vm().submitTick(), 1);
        EXPECT_EQ(rig.vm().inputText(), QString());
    }
}

TEST(CaptureQueueTest, AVoiceTurnTakesTheRecognisedWordAndIsPostedAsVoice)
{
    CaptureRig rig;
    rig.vm().submitVoice(QUrl::fromLocalFile(QStringLiteral("/tmp/v.m4a")), CaptureEntryPoint::floating);
    FakeEventStream<Event> &stream = rig.voice.streams.first();
    stream.push(Event::partial(partialWord(QStringLiteral("hel"))));
    settle();
    EXPECT_EQ(rig.vm().state().kind(), CaptureState::Kind::streaming);
    EXPECT_EQ(rig.vm().state().queryText(), QStringLiteral("hel"));
    stream.push(Event::done(result(QStringLiteral("hello"))));
    settle();
    EXPECT_EQ(rig.vm().state().queryText(), QStringLiteral("hello"));
    ASSERT_EQ(rig.sync.upserts.size(), 1);
    EXPECT_EQ(rig.sync.upserts.first().source, CaptureTurnWireSource::voice);
    EXPECT_EQ(rig.sync.upserts.first().entryPoint, CaptureEntryPoint::floating);
}

TEST(CaptureQueueTest, RecordingsThatNeverReachTheVoiceServiceAreDeleted)
{
    TempFolder folder;
    const auto recording = [&](const char *name) {
        const QString path = folder.path() + u'/' + QLatin1String(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("aac");
        return path;
    };

    // Without a voice service.
    {
        CaptureRig rig(CaptureRig::Options { .voice = false });
        const QString path = recording("a.m4a");
        rig.vm().submitVoice(QUrl::fromLocalFile(path), CaptureEntryPoint::main);
        settle();
        EXPECT_EQ(reasonOf(rig.vm().state()), QStringLiteral("voice service unavailable"));
        EXPECT_FALSE(QFile::exists(path));
    }
    // Dropped from the queue by a cancel, and left queued when the model goes.
    {
        CaptureRig rig;
        rig.vm().setInputText(QStringLiteral("busy"));
        rig.vm().submit(CaptureEntryPoint::main);
        const QString dropped = recording("b.m4a");
        rig.vm().submitVoice(QUrl::fromLocalFile(dropped), CaptureEntryPoint::main);
        rig.vm().cancelTranslation();
        EXPECT_FALSE(QFile::exists(dropped));

        rig.vm().setInputText(QStringLiteral("busy"));
        rig.vm().submit(CaptureEntryPoint::main);
        const QString queued = recording("c.m4a");
        rig.vm().submitVoice(QUrl::fromLocalFile(queued), CaptureEntryPoint::main);
        rig.model.reset();
        EXPECT_FALSE(QFile::exists(queued));
        EXPECT_TRUE(rig.voice.files.isEmpty());
    }
}

TEST(CaptureQueueTest, CancelThenSubmitClosesTheOldStreamAndTheNewJobKeepsItsText)
{
    CaptureRig rig;
    rig.vm().setInputText(QStringLiteral("old"));
    rig.vm().submit(CaptureEntryPoint::main);
    rig.vm().setInputText(QStringLiteral("queued"));
    rig.vm().submit(CaptureEntryPoint::main);
    FakeEventStream<Event> old = rig.translation.streams.first();
    old.push(Event::partial(partialWord(QStringLiteral("o"))));
    settle();

    rig.vm().cancelTranslation();
    EXPECT_TRUE(old.isDropped());
    EXPECT_EQ(rig.vm().state().kind(), CaptureState::Kind::idle);
    EXPECT_TRUE(rig.vm().pendingQueue().isEmpty());

    rig.vm().setInputText(QStringLiteral("new"));
    rig.vm().submit(CaptureEntryPoint::main);
    EXPECT_EQ(rig.translation.queries, (QStringList { "old", "new" }));
    // The old stream's end and late events land nowhere.
    old.push(Event::done(result(QStringLiteral("old"))));
    old.end();
    settle();
    EXPECT_EQ(rig.vm().state().kind(), CaptureState::Kind::submitting);
    EXPECT_EQ(rig.vm().state().queryText(), QStringLiteral("new"));
    EXPECT_TRUE(rig.vm().timeline().isEmpty());
    EXPECT_TRUE(rig.vm().isStreamRunning());
}

TEST(CaptureQueueTest, ACancelFromAStateObserverLeavesTheQueueFree)
{
    CaptureRig rig;
    QObject::connect(&rig.vm(), &CaptureViewModel::stateChanged, &rig.vm(), [&] {
        // Cancels from inside the job's start, before its stream is opened.
        if (rig.vm().state().kind() == CaptureState::Kind::submitting && rig.vm().state().queryText() == u"x")
            rig.vm().cancelTranslation();
    });
    rig.vm().setInputText(QStringLiteral("x"));
    rig.vm().submit(CaptureEntryPoint::main);
    settle();
    EXPECT_TRUE(rig.translation.streams.isEmpty());
    EXPECT_EQ(rig.vm().state().kind(), CaptureState::Kind::idle);
    rig.vm().setInputText(QStringLiteral("y"));
    rig.vm().submit(CaptureEntryPoint::main);
    EXPECT_EQ(rig.translation.queries, QStringList { QStringLiteral("y") });
}

TEST(CaptureQueueTest, RetryPutsTheTextBackAndQueuesItWithTheLastEntryPoint)
{
    CaptureRig rig;
    rig.vm().setInputText(QStringLiteral("run"));
    rig.vm().submit(CaptureEntryPoint::selection);
    rig.translation.streams.first().end();
    settle();
    ASSERT_EQ(rig.vm().state().kind(), CaptureState::Kind::failed);
    rig.vm().retry();
    EXPECT_EQ(rig.vm().inputText(), QStringLiteral("run"));
    EXPECT_EQ(rig.vm().submitTick(), 2);
    rig.translation.streams.last().push(Event::done(result(QStringLiteral("run"))));
    settle();
    ASSERT_EQ(rig.sync.upserts.size(), 1);
    EXPECT_EQ(rig.sync.upserts.first().entryPoint, CaptureEntryPoint::selection);
}

TEST(CaptureQueueTest, WithoutTheTimelineServiceAFinishedTurnStaysLiveOnly)
{
    CaptureRig rig(CaptureRig::Options { .captureSync = false });
    QSignalSpy finalized(&rig.vm(), &CaptureViewModel::turnFinalized);
    rig.vm().setInputText(QStringLiteral("run"));
    rig.vm().submit(CaptureEntryPoint::main);
    rig.translation.streams.first().push(Event::done(result(QStringLiteral("run"))));
    settle();
    EXPECT_EQ(rig.vm().state().kind(), CaptureState::Kind::finalized);
    EXPECT_TRUE(rig.vm().timeline().isEmpty());
    EXPECT_EQ(rig.vm().timelineRevision(), 0);
    EXPECT_EQ(finalized.size(), 0);
}

TEST(CaptureQueueTest, ClaimsAndSavesAreOncePerTurn)
{
    CaptureRig rig;
    EXPECT_TRUE(rig.vm().claimFinalize(QStringLiteral("A")));
    EXPECT_FALSE(rig.vm().claimFinalize(QStringLiteral("A")));
    (void)await(rig.vm().resetForSignOut());
    EXPECT_FALSE(rig.vm().claimFinalize(QStringLiteral("A")));

    rig.sync.timeline = { wire(QStringLiteral("S"), 1) };
    rig.sync.timeline.first().savedGroupName = QStringLiteral("收集箱");
    (void)await(rig.vm().restoreTimeline());
    EXPECT_FALSE(rig.vm().beginSaving(QStringLiteral("S")));
    QSignalSpy saving(&rig.vm(), &CaptureViewModel::savingItemIDsChanged);
    EXPECT_TRUE(rig.vm().beginSaving(QStringLiteral("nowhere")));
    EXPECT_FALSE(rig.vm().beginSaving(QStringLiteral("nowhere")));
    rig.vm().endSaving(QStringLiteral("nowhere"));
    EXPECT_TRUE(rig.vm().beginSaving(QStringLiteral("nowhere")));
    EXPECT_EQ(saving.size(), 3);
}

TEST(CaptureQueueTest, NotificationRules)
{
    CaptureRig rig;
    QSignalSpy input(&rig.vm(), &CaptureViewModel::inputTextChanged);
    QSignalSpy states(&rig.vm(), &CaptureViewModel::stateChanged);
    rig.vm().setInputText(QStringLiteral("a"));
    rig.vm().setInputText(QStringLiteral("a"));
    EXPECT_EQ(input.size(), 1);

    rig.vm().submit(CaptureEntryPoint::main);
    const TranslatePartial same = partialWord(QStringLiteral("a"));
    rig.translation.streams.first().push(Event::partial(same));
    rig.translation.streams.first().push(Event::partial(same));
    settle();
    // submitting, then two equal partials: a state has no equality, every assignment notifies.
    EXPECT_EQ(states.size(), 3);

    rig.vm().cancelTranslation();
    rig.vm().cancelTranslation();
    EXPECT_EQ(states.size(), 5);
}

TEST(CaptureQueueTest, AFailedPostIsLoggedReportedAndKeptUnsyncedInTheCache)
{
    CaptureRig rig;
    LogCapture log;
    rig.sync.upsertError = std::shared_ptr<const LexoError>(serverDown().clone());
    rig.vm().setInputText(QStringLiteral("secret words"));
    rig.vm().submit(CaptureEntryPoint::main);
    rig.translation.streams.first().push(Event::done(result(QStringLiteral("secret words"))));
    settle();
    ASSERT_EQ(rig.vm().timeline().size(), 1);
    EXPECT_EQ(log.count(QStringLiteral("Capture timeline sync failed"), QStringLiteral("lexo.network")), 1);
    EXPECT_FALSE(log.allText().contains(QStringLiteral("secret words")));
    ASSERT_EQ(rig.reporter.captures.size(), 1);
    EXPECT_FALSE(rig.reporter.captures.first().hint);
    ASSERT_EQ(rig.cache.rows.size(), 1);
    EXPECT_EQ(rig.cache.rows.first().clientId, rig.vm().timeline().first().id);
    EXPECT_FALSE(rig.cache.rows.first().synced);
    EXPECT_EQ(rig.vm().unsyncedTurnIDs(), QStringList { rig.vm().timeline().first().id });
}

TEST(CaptureQueueTest, ASuccessfulPostLogsTheQueryPrivately)
{
    CaptureRig rig;
    LogCapture log;
    rig.vm().setInputText(QStringLiteral("secret words"));
    rig.vm().submit(CaptureEntryPoint::main);
    rig.translation.streams.first().push(Event::done(result(QStringLiteral("secret words"))));
    settle();
    EXPECT_EQ(
        log.count(QStringLiteral("Capture timeline turn synced · query=<private>"), QStringLiteral("lexo.network")), 1);
    const CaptureTurnUpsertPayload &payload = rig.sync.upserts.first();
    EXPECT_EQ(payload.clientId, rig.vm().timeline().first().id);
    EXPECT_EQ(payload.clientCreatedAt, double(rig.vm().timeline().first().createdAtMs));
    EXPECT_EQ(rig.vm().timeline().first().createdAtMs, rig.clock.wallNow().toMSecsSinceEpoch());
    EXPECT_TRUE(rig.cache.rows.isEmpty());
}

} // namespace
} // namespace lexo
