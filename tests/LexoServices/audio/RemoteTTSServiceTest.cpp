/*
 * Exercises the server speech service end to end: text goes through the API client to a loopback
 * backend, the answer is checked and written to the cache, and the cached clip is decoded and
 * started on a fake output. Tests set the backend's answer first, then drive the service through
 * speak, or through ensureCached when nothing needs to play. The backend's request count tells a
 * cache hit from a fetch, the listing of the cache folder shows what was kept, and the output's
 * start count shows what was played.
 */
#include "LexoServices/audio/RemoteTTSFixture.h"

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/SerialExecutor.h"
#include "LexoServices/audio/RemoteTTSError.h"
#include "domain/errors/DomainError.h"
#include "domain/errors/NetworkError.h"
#include "domain/settings/VoiceCatalog.h"

#include "support/WaitFor.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <optional>

namespace lexo {
namespace {

using test::audioFixture;
using test::await;
using test::errorOf;

// The rig is a base class, so its server, settings, cache writer and API client exist before the
// service below is built from them, and outlive it.
class RemoteTTSServiceTest : public ::testing::Test, public test::RemoteTTSRig {
protected:
    // makeRemote also points the rig's output at the fake inside this service's clip player; the
    // player owns the fake, so output is valid only as long as the service.
    std::shared_ptr<RemoteTTSService> remote = makeRemote(apiClient);
    // The voice that speak picks for enUS and female, so a clip played that way can be looked up
    // in the cache under this id.
    const QString usFemale = VoiceCatalog::voiceId(Accent::enUS, VoiceSeries::neural2, Gender::female);

    // An absent folder lists as empty too, so this works before anything has been cached.
    [[nodiscard]] QStringList cachedFiles() const { return QDir(remote->cache().cacheDir()).entryList(QDir::Files); }
};

TEST_F(RemoteTTSServiceTest, PlayableAudioNeedsA512ByteBodyWithATagOrFrameSync)
{
    // Pads the head with 0x55 up to exactly size bytes: "ID3" and 512 give 3 + 509. The padding is
    // neither a tag nor a frame sync, so only the head decides.
    const auto body
        = [](QByteArray head, qsizetype size) -> QByteArray { return head + QByteArray(size - head.size(), '\x55'); };
    // Each accepted case has a near miss. 512 bytes pass and 511 fail. A frame sync is eleven set
    // bits: 0xFF followed by a byte whose top three bits are set, which holds for 0xE0 (1110 0000)
    // but not for 0xDF (1101 1111).
    const struct {
        QByteArray body;
        bool playable;
    } cases[] = {
        { body("ID3", 512), true },
        { body("ID3", 511), false },
        { body("\xFF\xFB", 512), true },
        { body("\xFF\xE0", 4096), true },
        { body("\xFF\xDF", 512), false },
        { body("ID4", 512), false },
        { body("I", 512), false },
        { body("<html>", 2048), false },
        { QByteArray(), false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemoteTTSService::isPlayableAudio(c.body), c.playable) << c.body.left(3).toHex().toStdString();
}

TEST_F(RemoteTTSServiceTest, FetchesOnceThenPlaysFromTheCache)
{
    serve(audioFixture(QStringLiteral("hello.mp3")));
    const double duration = await(remote->speak(QStringLiteral("  Hello\n"), Accent::enGB, Gender::male));
    // speak returns the clip's length in seconds: decoded frames divided by this clip's 24000 Hz,
    // so 12000 frames would be 0.5.
    EXPECT_DOUBLE_EQ(duration, double(output->loaded.frameCount()) / 24000.0);
    ASSERT_EQ(server.requestCount(), 1);
    const auto request = server.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/api/tts/stream");
    // The surrounding blanks are trimmed before the request, but the capital letter is sent as
    // typed.
    EXPECT_EQ(request.query().queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), u"Hello");
    EXPECT_EQ(request.query().queryItemValue(QStringLiteral("voice"), QUrl::FullyDecoded),
        VoiceCatalog::voiceId(Accent::enGB, VoiceSeries::neural2, Gender::male));
    EXPECT_EQ(request.header("Authorization"), "Bearer token-1");
    EXPECT_TRUE(output->playing);

    // Another capitalisation is the same clip: no request, and no consent needed.
    defaults.setValue(LexoSettingsKeys::aiConsent, false);
    await(remote->speak(QStringLiteral("hello"), Accent::enGB, Gender::male));
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(output->starts, 2);
}

TEST_F(RemoteTTSServiceTest, WithoutConsentAnUncachedWordIsRefusedBeforeAnyRequest)
{
    defaults.setValue(LexoSettingsKeys::aiConsent, false);
    // The backend would give a good clip, so the refusal can only come from the consent check.
    serve(audioFixture(QStringLiteral("hello.mp3")));
    const auto error = errorOf<DomainError>([&] { await(remote->ensureCached(QStringLiteral("new"), usFemale)); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), DomainError::Kind::aiConsentRequired);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(RemoteTTSServiceTest, UnusableAnswersAreEmptyAudioAndCacheNothing)
{
    // Each answer fails differently: sync bits but one byte short of 512, long enough but without
    // an MP3 header, and no body.
    const QByteArray answers[] = { QByteArray(511, '\xFF'), "<html>" + QByteArray(2000, ' '), QByteArray() };
    for (const QByteArray &answer : answers) {
        serve(answer);
        const auto error = errorOf<RemoteTTSError>([&] { await(remote->ensureCached(QStringLiteral("w"), usFemale)); });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, RemoteTTSError::emptyAudio());
        EXPECT_TRUE(cachedFiles().isEmpty());
    }
    // Blank text never reaches the backend: ensureCached throws, while speak returns a duration of
    // 0 without an error. The count of 3 below is therefore one request for each answer above.
    EXPECT_TRUE(errorOf<RemoteTTSError>([&] { await(remote->ensureCached(QStringLiteral(" \n\t"), usFemale)); }));
    EXPECT_DOUBLE_EQ(await(remote->speak(QStringLiteral(" \n"), Accent::enUS, Gender::female)), 0.0);
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(output->starts, 0);
}

TEST_F(RemoteTTSServiceTest, BackendErrorsPassUnchanged)
{
    server.setFallback(Response::json(404, R"({"error":"nope"})"));
    // A failed request keeps its own type and status; it is not turned into the emptyAudio error
    // of an unusable body.
    const auto error = errorOf<NetworkError>([&] { await(remote->ensureCached(QStringLiteral("w"), usFemale)); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), NetworkError::Kind::httpStatus);
    EXPECT_EQ(error->status(), 404);
    EXPECT_TRUE(cachedFiles().isEmpty());
}

// The fetched clip reaches the disk on the cache's writer, never on the caller's thread, which would
// wait for the disk meanwhile: with the writer held up, the clip is fetched and the caller's thread
// goes on, but nothing is written and nobody is told of a file until the writer runs again.
TEST_F(RemoteTTSServiceTest, AFetchedClipIsWrittenOnTheCacheWriterNotOnTheCallersThread)
{
    const QByteArray clip = audioFixture(QStringLiteral("hello.mp3"));
    serve(clip);
    const QString file = remote->cache().fileURL(QStringLiteral("word"), usFemale).toLocalFile();
    QSemaphore goOn;
    SerialExecutor writerHeldUp(cacheWriter);
    // Occupies the writer thread until goOn is released, so the clip's write has to queue behind
    // it. The checks up to the release must not return early: goOn would be destroyed while the
    // writer still waits on it.
    writerHeldUp.post([&goOn] { goOn.acquire(); });

    std::optional<QUrl> cached;
    // Captures nothing, because a coroutine frame keeps its parameters but not the captures of its
    // lambda. The voice is copied into the frame; the service and the result are references and
    // must outlive the task.
    const auto fetch = [](RemoteTTSService &remote, QString voice, std::optional<QUrl> &cached) -> QCoro::Task<> {
        cached = co_await remote.ensureCached(QStringLiteral("word"), voice);
    };
    QCoro::Task<> fetching = fetch(*remote, usFemale, cached);
    EXPECT_TRUE(test::waitFor([&] { return server.requestCount() == 1; }));
    // On success this waits the full 1.5 s, turning the event loop so that a result delivered too
    // early would be seen.
    EXPECT_FALSE(test::waitFor([&] { return cached.has_value(); }, 1500)) << "told of a file the writer never wrote";
    EXPECT_FALSE(QFileInfo::exists(file));

    goOn.release();
    EXPECT_TRUE(test::waitFor([&] { return cached.has_value(); }));
    EXPECT_EQ(cached, QUrl::fromLocalFile(file));
    QFile written(file);
    EXPECT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), clip);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(RemoteTTSServiceTest, ATooSmallCachedFileIsFetchedAgain)
{
    serve(audioFixture(QStringLiteral("hello.mp3")));
    const QUrl url = remote->cache().fileURL(QStringLiteral("word"), usFemale);
    QDir().mkpath(remote->cache().cacheDir());
    QFile small(url.toLocalFile());
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    // One byte under the 512 minimum, with bytes that would pass as a frame sync, so size alone
    // makes the file unusable.
    small.write(QByteArray(511, '\xFF'));
    small.close();
    // The new clip replaces the small file at the same path.
    EXPECT_EQ(await(remote->ensureCached(QStringLiteral("word"), usFemale)), url);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_GT(QFileInfo(url.toLocalFile()).size(), 511);
}

TEST_F(RemoteTTSServiceTest, ABadClipIsDeletedOnceAndFetchedFreshNextTime)
{
    serve("ID3" + QByteArray(1000, '\x07')); // passes the header check, decodes to nothing
    EXPECT_TRUE(
        errorOf<RemoteTTSError>([&] { await(remote->speak(QStringLiteral("word"), Accent::enUS, Gender::female)); }));
    EXPECT_TRUE(cachedFiles().isEmpty());
    EXPECT_EQ(
        log.count(QStringLiteral("TTS 缓存解码失败 · 已删坏文件待下次重下自愈 · "), QStringLiteral("lexo.app")), 1);

    serve(audioFixture(QStringLiteral("hello.mp3")));
    EXPECT_GT(await(remote->speak(QStringLiteral("word"), Accent::enUS, Gender::female)), 0.5);
    // One request for each speak: the failed one did not fetch again by itself, and the second
    // found no file left to reuse.
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(cachedFiles().size(), 1);
}

TEST_F(RemoteTTSServiceTest, AGoodClipSurvivesAMachineWithoutSound)
{
    serve(audioFixture(QStringLiteral("hello.mp3")));
    output->failStart = true;
    const auto error
        = errorOf<AudioError>([&] { await(remote->speak(QStringLiteral("word"), Accent::enUS, Gender::female)); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), AudioError::Kind::noOutputDevice);
    // A failure of the output says nothing about the clip, so the file stays, unlike one that does
    // not decode; the next speak plays it without a request.
    EXPECT_EQ(cachedFiles().size(), 1);
    EXPECT_EQ(log.count(QStringLiteral("TTS 缓存解码失败")), 0);

    output->failStart = false;
    await(remote->speak(QStringLiteral("word"), Accent::enUS, Gender::female));
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(RemoteTTSServiceTest, ACancelledRequestPlaysNothing)
{
    serve(audioFixture(QStringLiteral("hello.mp3")));
    CancellationToken cancellation;
    // The task starts running when it is created, so the token is cancelled in mid-request, before
    // await drives it to its end.
    auto task = remote->speak(QStringLiteral("word"), Accent::enUS, Gender::female, cancellation);
    cancellation.cancel(); // while the request is on its way
    const auto error = errorOf<NetworkError>([&] { await(std::move(task)); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), NetworkError::Kind::cancelled);
    EXPECT_EQ(output->starts, 0);
    EXPECT_EQ(cachedFiles().size(), 1); // the fetched clip is kept for next time
}

TEST_F(RemoteTTSServiceTest, AClipsEndReachesTheCallbackOfItsOwnRequest)
{
    serve(audioFixture(QStringLiteral("hello.mp3")));
    QStringList ends;
    remote->setOnPlaybackFinished([&] { ends.append(QStringLiteral("first")); });
    await(remote->speak(QStringLiteral("word"), Accent::enUS, Gender::female));
    // The owner prepares its next request before the first clip has ended.
    remote->setOnPlaybackFinished([&] { ends.append(QStringLiteral("second")); });
    // The callback is bound when speak is called. If it were looked up when the clip ends, this
    // would append "second".
    output->finish();
    EXPECT_EQ(ends, QStringList { QStringLiteral("first") });
}

TEST_F(RemoteTTSServiceTest, EvictDeletesTheClipAndItsGain)
{
    serve(audioFixture(QStringLiteral("quiet-440hz-24k.mp3")));
    await(remote->speak(QStringLiteral("word"), Accent::enUS, Gender::female));
    const QUrl url = remote->cache().fileURL(QStringLiteral("word"), usFemale);
    // Playing the clip stored its gain under the file's URL. Without this check, the missing gain
    // after the eviction would prove nothing.
    ASSERT_TRUE(remote->clip().cachedGain(url).has_value());

    // The blanks are trimmed here as well, so this names the same clip as "word".
    remote->evict(QStringLiteral(" word "), usFemale);
    EXPECT_TRUE(cachedFiles().isEmpty());
    EXPECT_FALSE(remote->clip().cachedGain(url).has_value());
    await(remote->ensureCached(QStringLiteral("word"), usFemale));
    EXPECT_EQ(server.requestCount(), 2);
    remote->evict(QStringLiteral("never cached"), usFemale); // nothing to delete: no error
}

TEST_F(RemoteTTSServiceTest, RegionsKeepSeparateFiles)
{
    serve(audioFixture(QStringLiteral("hello.mp3")));
    // Both services write to the same folder, so only the region in the cache store keeps their
    // files apart. From here on output belongs to this second service.
    auto china = makeRemote(apiClient, LexoRegion::cn);
    const QUrl intl = await(remote->ensureCached(QStringLiteral("word"), usFemale));
    const QUrl cn = await(china->ensureCached(QStringLiteral("word"), usFemale));
    EXPECT_NE(intl, cn);
    EXPECT_EQ(server.requestCount(), 2);
}

} // namespace
} // namespace lexo
