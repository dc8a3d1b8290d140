/*
 * Checks that ChatTranscribeService uploads a recording as a multipart form and reads the
 * transcript strictly from the JSON reply. Each upload test scripts the loopback server, writes a
 * fresh recording into the temporary folder and passes its URL to transcribe(), which waits for
 * the result and lets failures through as exceptions. The last test shows that the file is read
 * before anything is sent.
 */
#include "LexoServices/chat/ChatTranscribeService.h"

#include "LexoServices/api/ApiClientFixture.h"

#include "support/TempFolder.h"

#include "domain/errors/PersistenceError.h"
#include "domain/json/JsonDecodingError.h"

#include <QFile>
#include <QRegularExpression>
#include <QUuid>

namespace lexo {
namespace {

using test::await;

// The explicit length is needed because construction would otherwise stop at the \x00 after eight
// bytes; 29 counts the 28 written bytes and the literal's closing zero. The line that looks like a
// boundary must pass through unchanged.
const QByteArray chatRecordingAudio("ftypM4A \x00\x01\xff\r\n--Boundary-x\r\n\x7f", 29);

class ChatTranscribeServiceTest : public ::testing::Test {
protected:
    using Response = test::LoopbackServer::Response;

    test::LoopbackServer server;
    test::FakeHeaderInjector injector;
    test::TempFolder temp;
    ApiClient client { server.baseUrl(), injector, ApiClient::makeSession() };
    ChatTranscribeService service { client };

    // A recording named as the recorder names them: an upper-case UUID and ".m4a".
    QUrl recording()
    {
        const QString path
            = temp.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".m4a"));
        // The file is local to this function, so returning flushes and closes it before the upload
        // opens it.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(chatRecordingAudio);
        return QUrl::fromLocalFile(path);
    }
    QString transcribe(const QUrl &file) { return await(service.transcribe(file)); }
};

TEST_F(ChatTranscribeServiceTest, UploadsTheRecordingUnderItsOwnNameAndLeavesTheFile)
{
    server.setFallback(Response::json(200, R"({"success":true,"data":{"text":" What does run mean?\n"}})"));
    const QUrl file = recording();
    EXPECT_EQ(transcribe(file), QStringLiteral("What does run mean?"));
    EXPECT_TRUE(QFile::exists(file.toLocalFile()));

    const auto request = server.requests().constLast();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/chat/transcribe");
    EXPECT_EQ(request.header("Accept"), "application/json");
    const QByteArray contentType = request.header("Content-Type");
    // The boundary is not known beforehand, so it is captured from the header and used to rebuild
    // the expected body.
    const QRegularExpression pattern(QStringLiteral(
        "^multipart/form-data; boundary=(Boundary-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(contentType));
    ASSERT_TRUE(match.hasMatch()) << contentType.toStdString();
    const QByteArray boundary = match.captured(1).toLatin1();
    const QByteArray fileName = file.fileName().toUtf8();
    // Comparing every byte rules out extra parts and altered audio. The "--Boundary-x" inside the
    // audio cannot be the delimiter, since x is no hexadecimal digit.
    EXPECT_EQ(request.body,
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"audio\"; filename=\"" + fileName
            + "\"\r\nContent-Type: audio/mp4\r\n\r\n" + chatRecordingAudio + "\r\n--" + boundary + "--\r\n");
}

TEST_F(ChatTranscribeServiceTest, RepliesAreReadStrictly)
{
    struct Case {
        const char *name;
        Response reply;
        std::optional<QString> text; // none: the call fails
        // Read when text is none: an empty code means a JsonDecodingError is expected, otherwise
        // the error must carry this code.
        QString code;
    };
    // White space alone is a successful, empty transcript. A number is not converted to text, and
    // a text outside data is not accepted.
    const Case cases[] = {
        { "only white space", Response::json(200, R"({"data":{"text":" \n\t"}})"), QString(), {} },
        { "no text", Response::json(200, R"({"data":{"transcript":"hi"}})"), std::nullopt, {} },
        { "text of another type", Response::json(200, R"({"data":{"text":5}})"), std::nullopt, {} },
        { "no data", Response::json(200, R"({"text":"hi"})"), std::nullopt, {} },
        { "server error", Response::json(503, "busy"), std::nullopt, QStringLiteral("network.http_503") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(c.reply);
        const QUrl file = recording();
        if (c.text) {
            EXPECT_EQ(transcribe(file), *c.text);
            continue;
        }
        if (c.code.isEmpty()) {
            EXPECT_TRUE(test::errorOf<JsonDecodingError>([&] { (void)transcribe(file); }));
            continue;
        }
        const auto error = test::lexoErrorOf([&] { (void)transcribe(file); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), c.code);
    }
}

TEST_F(ChatTranscribeServiceTest, AMissingFileFailsBeforeAnyRequest)
{
    const auto error = test::errorOf<PersistenceError>(
        [&] { (void)transcribe(QUrl::fromLocalFile(temp.filePath(QStringLiteral("gone.m4a")))); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), PersistenceError::Kind::readFailed);
    // Zero requests shows that the read failed before the server was contacted.
    EXPECT_EQ(server.requestCount(), 0);
}

} // namespace
} // namespace lexo
