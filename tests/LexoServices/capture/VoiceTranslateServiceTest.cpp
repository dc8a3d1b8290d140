/*
 * Sends small recordings through the voice translation service to a loopback HTTP server and reads
 * the answers back as newline-delimited JSON events. The rule behind most of the tests is
 * ownership: a recording passed to voiceTranslate() is the service's to delete, whether the stream
 * finishes, breaks, is dropped by its reader or does not open. Tests set up the server's reply,
 * write a new file, open the stream and then look for the file on disk. The upload itself is
 * compared byte for byte, and the log and breadcrumbs show what was reported along the way.
 */
#include "LexoServices/capture/VoiceTranslateService.h"

#include "LexoServices/capture/StreamServiceFixture.h"

#include "support/TempFolder.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/NetworkError.h"
#include "domain/errors/PersistenceError.h"
#include "domain/errors/SyncError.h"

#include <QFile>

namespace lexo {
namespace {

using test::await;
using test::collectEvents;
using test::errorOf;
using test::EventReader;
using VoiceTranslateServiceKind = QuickTranslateStreamEvent::Kind;

// The line break is part of the constant: it ends the record for the reader, and it counts in the
// byte offset at which the dropped connection is cut.
const QByteArray voiceTranslateServicePartialLine = R"({"type":"partial","partial":{"translation":"你好"}})"
                                                    "\n";
const QByteArray voiceTranslateServiceDoneLine
    = R"({"type":"done","result":{"content":"hello","partOfSpeech":"int.","pronunciation":"","source":"ai","translation":"你好","word":"hello"}})"
      "\n";
// Binary audio that happens to contain a line break and something like a boundary.
const QByteArray audio("ftypM4A \x00\x01\xff\r\n--Boundary-x\r\n\x7f", 29);

class VoiceTranslateServiceTest : public test::StreamServiceTest {
protected:
    test::TempFolder temp;
    VoiceTranslateService service { client, reporter };

    // Creates a new file under a fresh name on each call, so a check that it is gone cannot be met
    // by an earlier deletion.
    QUrl recording(const QByteArray &bytes = audio)
    {
        const QString path = temp.filePath(
            QStringLiteral("lexo-voice-%1.m4a").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
        // Closed on return by its destructor, so the bytes are written out before the service
        // opens the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(path);
    }
    // Waits until the service hands over a stream. A failure before that point is thrown here; a
    // later one shows up while the events are read.
    QuickTranslateEventStream open(const QUrl &file) { return await(service.voiceTranslate(file)); }
};

TEST_F(VoiceTranslateServiceTest, UploadsTheRecordingAsOneMultipartPart)
{
    server.setFallback(Response::stream({ voiceTranslateServicePartialLine, voiceTranslateServiceDoneLine }));
    QList<QByteArray> boundaries;
    for (int upload = 0; upload < 2; ++upload) {
        const QUrl file = recording();
        const auto collected = collectEvents(open(file));
        EXPECT_FALSE(collected.error);
        ASSERT_EQ(collected.events.size(), 2);
        EXPECT_EQ(collected.events[0].kind(), VoiceTranslateServiceKind::partial);
        EXPECT_EQ(collected.events[1].result().word, QStringLiteral("hello"));
        EXPECT_FALSE(QFile::exists(file.toLocalFile()));

        const auto request = server.requests().last();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/api/vocabulary/voice-translate/stream");
        EXPECT_EQ(request.header("Accept"), "application/x-ndjson, application/json");
        const QByteArray contentType = request.header("Content-Type");
        const QByteArray prefix = "multipart/form-data; boundary=Boundary-";
        ASSERT_TRUE(contentType.startsWith(prefix)) << contentType.toStdString();
        // The prefix ends with the first nine characters of the boundary itself, so the cut steps
        // back over them: from "boundary=Boundary-AB" it keeps "Boundary-AB".
        const QByteArray boundary = contentType.mid(prefix.size() - qsizetype(strlen("Boundary-")));
        boundaries.append(boundary);
        // The audio holds a zero byte, line breaks and a boundary-like line, so an exact match
        // shows that the bytes pass through unescaped and uncut.
        EXPECT_EQ(request.body,
            "--" + boundary
                + "\r\n"
                  "Content-Disposition: form-data; name=\"audio\"; filename=\"recording.m4a\"\r\n"
                  "Content-Type: audio/mp4\r\n\r\n"
                + audio
                + "\r\n"
                  "--"
                + boundary + "--\r\n");
    }
    // Each upload gets a boundary of its own.
    EXPECT_NE(boundaries[0], boundaries[1]);

    ASSERT_EQ(reporter.breadcrumbs.size(), 2);
    EXPECT_EQ(reporter.breadcrumbs[0].category, u"translation");
    EXPECT_EQ(reporter.breadcrumbs[0].message, u"voiceTranslate started");
    EXPECT_EQ(reporter.breadcrumbs[0].level, CrashReporter::Level::info);
    // Counts the 29 bytes of the recording, not the larger multipart body around it.
    EXPECT_EQ(
        reporter.breadcrumbs[0].data, (QMap<QString, QString> { { QStringLiteral("bytes"), QStringLiteral("29") } }));
}

TEST_F(VoiceTranslateServiceTest, TheRecordingIsGoneHoweverTheStreamEnds)
{
    struct Case {
        const char *name;
        QList<QByteArray> lines;
        QList<VoiceTranslateServiceKind> events;
        bool aborted;
    };
    // A done or error event ends the stream, so the partial queued after it is not reported. A
    // line that cannot be parsed is skipped and reading goes on, and an empty reply ends with
    // neither an event nor an error.
    const Case cases[] = {
        { "done", { voiceTranslateServicePartialLine, voiceTranslateServiceDoneLine, voiceTranslateServicePartialLine },
            { VoiceTranslateServiceKind::partial, VoiceTranslateServiceKind::done }, false },
        { "error event",
            { R"({"type":"error","message":"听不清","code":"ASR_EMPTY"})"
              "\n",
                voiceTranslateServicePartialLine },
            { VoiceTranslateServiceKind::error }, false },
        { "no lines", {}, {}, false },
        { "bad line", { "{oops\n", voiceTranslateServicePartialLine }, { VoiceTranslateServiceKind::partial }, false },
        { "dropped connection", { voiceTranslateServicePartialLine, voiceTranslateServiceDoneLine },
            { VoiceTranslateServiceKind::partial }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Response reply = Response::stream(c.lines);
        // With a content length the reader knows how much to expect, and the connection breaks
        // five bytes into the second line. The whole first line still gives its partial; the
        // missing rest must come out as an aborted stream and not as a normal end.
        if (c.aborted) {
            reply.framing = test::LoopbackServer::Framing::ContentLength;
            reply.dropAfterBodyBytes = voiceTranslateServicePartialLine.size() + 5;
        }
        server.enqueue(reply);
        const QUrl file = recording();
        const auto collected = collectEvents(open(file));
        QList<VoiceTranslateServiceKind> kinds;
        for (const auto &event : collected.events)
            kinds.append(event.kind());
        EXPECT_EQ(kinds, c.events);
        EXPECT_EQ(collected.error != nullptr, c.aborted);
        if (c.aborted) {
            const auto aborted = errorOf<SyncError>(collected.error);
            ASSERT_TRUE(aborted);
            EXPECT_EQ(aborted->kind(), SyncError::Kind::streamAborted);
        }
        EXPECT_FALSE(QFile::exists(file.toLocalFile()));
    }
    // One entry over the five cases: it belongs to the bad line, so the done line cut off by the
    // dropped connection is not logged as a bad one. The line's content appears only as <private>.
    EXPECT_EQ(log.count(QStringLiteral("Bad voice NDJSON · skip · <private> · type=QuickTranslateStreamEvent"),
                  QStringLiteral("lexo.sync")),
        1);
}

TEST_F(VoiceTranslateServiceTest, CancellingTheReaderDeletesTheRecording)
{
    Response held = Response::stream({ voiceTranslateServicePartialLine });
    // Keeps the reply open after its one line, so the stream has not ended by itself when the
    // reader goes away.
    held.hold = true;
    server.enqueue(held);
    const QUrl file = recording();
    {
        // The inner block ends the reader in the middle of the stream. The file is still there
        // after the first event, so its deletion follows the end of the stream and not the end of
        // the upload.
        EventReader<QuickTranslateEventStream> reader(open(file));
        ASSERT_TRUE(reader.next());
        EXPECT_TRUE(QFile::exists(file.toLocalFile()));
    }
    EXPECT_FALSE(QFile::exists(file.toLocalFile()));
    // Dropping the reader has to close the connection as well, or the server would go on holding
    // it.
    EXPECT_TRUE(server.waitForPeerClosed(1));

    // A stream that is dropped before it is ever read lets go of the file too.
    server.enqueue(Response::stream({ voiceTranslateServicePartialLine }));
    const QUrl unread = recording();
    (void)open(unread);
    // The returned stream was a temporary and died with its statement, so the file can be checked
    // at once, without waiting.
    EXPECT_FALSE(QFile::exists(unread.toLocalFile()));
}

TEST_F(VoiceTranslateServiceTest, EveryFailureBeforeTheStreamDeletesTheRecording)
{
    struct Case {
        const char *name;
        std::optional<Response> reply; // none: consent is missing and nothing is sent
        QString code;
    };
    const Case cases[] = {
        { "consent missing", std::nullopt, QStringLiteral("domain.ai_consent_required") },
        // The token is refreshed for the next try: a failure to retry.
        { "401", Response::json(401, "{}"), QStringLiteral("network.unknown") },
        { "4xx", Response::json(413, R"({"code":"INPUT_TOO_LONG","message":"录音太长"})"),
            QStringLiteral("domain.invalid_input") },
        { "5xx", Response::json(503, "busy"), QStringLiteral("network.http_503") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Consent is withheld just for the case that has no reply.
        consent = c.reply.has_value();
        // The server is shared by the cases, so requests are counted from here: none without
        // consent and exactly one otherwise, which also shows that a 401 is not sent again within
        // the same call.
        const int sent = server.requestCount();
        if (c.reply)
            server.enqueue(*c.reply);
        const QUrl file = recording();
        const auto error = test::lexoErrorOf([&] { (void)open(file); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_EQ(server.requestCount(), sent + (c.reply ? 1 : 0));
        EXPECT_FALSE(QFile::exists(file.toLocalFile()));
    }
    // The "started" breadcrumb is left out when no stream opens.
    EXPECT_TRUE(reporter.breadcrumbs.isEmpty());

    // Covers a failure with no HTTP answer at all. Consent is still granted from the last case
    // above, so the error comes from the connection.
    ApiClient offline(unreachableUrl(), injector, ApiClient::makeShortSession());
    VoiceTranslateService unreachable(offline, reporter);
    const QUrl file = recording();
    const auto error = errorOf<NetworkError>([&] { (void)await(unreachable.voiceTranslate(file)); });
    ASSERT_TRUE(error);
    EXPECT_FALSE(QFile::exists(file.toLocalFile()));
}

TEST_F(VoiceTranslateServiceTest, AMissingRecordingFailsBeforeAnythingElse)
{
    // Two things are wrong at once, the consent and the file. That the read error wins shows that
    // the recording is read before consent is looked at.
    consent = false;
    const auto error = errorOf<PersistenceError>(
        [&] { (void)open(QUrl::fromLocalFile(temp.filePath(QStringLiteral("lexo-voice-missing.m4a")))); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), PersistenceError::Kind::readFailed);
    EXPECT_EQ(server.requestCount(), 0);
}

} // namespace
} // namespace lexo
