// The three sharing states over the real library client, against a loopback server.
#include "LexoFeatures/Sharing/ImportLibrarySheetState.h"
#include "LexoFeatures/Sharing/LibrarySharing.h"
#include "LexoFeatures/Sharing/ManageSharesSheetState.h"
#include "LexoFeatures/Sharing/ShareLibrarySheetState.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/library/LibraryApiClient.h"
#include "support/Await.h"
#include "support/WaitFor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>

namespace lexo {
namespace {

using Response = test::LoopbackServer::Response;
using Request = test::LoopbackServer::Request;

// The library model's share operations as the library implements them, over the real client.
class ClientSharing final : public LibrarySharing {
public:
    explicit ClientSharing(LibraryApiClient &client)
        : m_client(client)
    {
    }
    LibraryApiClienting &api() const override { return m_client; }
    FeedbackCenter *feedbackCenter() const override { return nullptr; }
    QCoro::Task<std::optional<ShareLibraryResult>> createShare(QString groupID, bool singleUse) override
    {
        // A single-use share is a limit of one import; otherwise nullopt is passed as the limit.
        const std::optional<qint64> limit = singleUse ? std::optional<qint64>(1) : std::nullopt;
        try {
            co_return co_await m_client.createShare(std::move(groupID), limit);
        } catch (...) {
            // A failed create reaches the caller as nullopt, while importShare below lets its
            // exception through.
            co_return std::nullopt;
        }
    }
    QCoro::Task<ShareImportResult> importShare(QString code) override
    {
        co_return co_await m_client.importShare(std::move(code));
    }

private:
    // Held by reference, so the client has to outlive this object; the test declares it first for
    // that reason.
    LibraryApiClient &m_client;
};

// Wraps a result in the object with "success" and "data" that the queued answers below share.
QByteArray sharingRoundTripEnvelope(const QJsonObject &data)
{
    return QJsonDocument(QJsonObject { { "success", true }, { "data", data } }).toJson();
}

class SharingRoundTripTest : public test::ApiClientTest { };

TEST_F(SharingRoundTripTest, ASingleUseShareIsCopiedPastedImportedListedAndRevoked)
{
    LibraryApiClient library(client);
    ClientSharing sharing(library);

    ShareLibraryResult created;
    created.code = QStringLiteral("7HQ2ZKW9");
    created.maxImports = 1;
    created.shareId = QStringLiteral("share-1");
    created.shareText = QStringLiteral("口令 #7HQ2ZKW9# 打开 Lexo 提取《职场口语》");
    created.token = QStringLiteral("tok-1");
    created.url = QStringLiteral("https://lexo.example/share/tok-1");
    SharePreviewResult preview;
    preview.library.name = QStringLiteral("职场口语");
    preview.library.wordCount = 2;
    preview.owner.displayName = QStringLiteral("小林");
    preview.words = { { QStringLiteral("on hold"), QStringLiteral("搁置") } };
    const ShareImportResult imported { false, 2, QStringLiteral("职场口语"), QStringLiteral("g-9") };
    ShareMineItem mine;
    // The listed share repeats the code, id, token and link of the created one, so the revoke
    // further down can be traced back to the share made at the start.
    mine.code = created.code;
    mine.shareId = created.shareId;
    mine.status = QStringLiteral("active");
    mine.libraryName = QStringLiteral("职场口语");
    mine.token = created.token;
    mine.url = created.url;
    mine.createdAt = QStringLiteral("2024-05-01T08:00:00.000Z");
    mine.maxImports = 1;

    // The answers are queued before anything is sent and must stand in the order of the requests:
    // create, preview, import, list, revoke, list. Adding a request to the flow means adding its
    // answer at the same place here and in the expected paths.
    server.enqueue(Response::json(200, sharingRoundTripEnvelope(created.toJson())));
    server.enqueue(Response::json(200, sharingRoundTripEnvelope(preview.toJson())));
    server.enqueue(Response::json(200, sharingRoundTripEnvelope(imported.toJson())));
    server.enqueue(Response::json(200, sharingRoundTripEnvelope(ShareMineResult { { mine } }.toJson())));
    server.enqueue(Response::json(
        200, sharingRoundTripEnvelope(QJsonObject { { "shareId", "share-1" }, { "status", "revoked" } })));
    // The list is fetched again after the revoke, and this empty answer is what leaves the sheet
    // without shares.
    server.enqueue(Response::json(200, sharingRoundTripEnvelope(ShareMineResult {}.toJson())));

    ShareLibrarySheetState share;
    share.setSharing(&sharing);
    share.setGroupId(QStringLiteral("g-1"));
    share.setRegion(LexoRegion::cn);
    share.setSingleUse(true);
    // Sharing as text puts shareText on the clipboard, and the import sheet below reads its code
    // from there, so this step has to come first.
    test::await(share.runShare(ShareLibrarySheetState::WorkingAction::copyText));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), created.shareText);

    ImportLibrarySheetState import;
    import.setSharing(&sharing);
    import.pasteFromClipboard();
    // The paste returns before the preview has been fetched, so the test waits for it before
    // importing.
    ASSERT_TRUE(test::waitFor([&] { return import.hasPreview(); }));
    test::await(import.runImport());
    EXPECT_FALSE(import.hasError());

    ManageSharesSheetState manage;
    manage.setSharing(&sharing);
    test::await(manage.runLoadShares());
    ASSERT_TRUE(manage.loaded());
    // Asking to revoke just opens the confirmation; the request goes out with confirmRevoke.
    manage.requestRevoke(QStringLiteral("share-1"));
    ASSERT_TRUE(manage.confirming());
    manage.confirmRevoke();
    // The sixth request can reach the server before its answer has been handled, so the wait also
    // needs revokingID to be empty again.
    ASSERT_TRUE(test::waitFor([&] { return server.requestCount() == 6 && manage.revokingID().isEmpty(); }));
    EXPECT_FALSE(manage.hasError());
    EXPECT_TRUE(manage.shares()->isEmpty());

    const QList<Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 6);
    // The paths carry the code, not the share id or the token: the preview and import take
    // 7HQ2ZKW9 from between the # signs of the pasted text, and the revoke asked for with
    // "share-1" is sent under that share's code.
    const QList<std::pair<QByteArray, QByteArray>> expected = {
        { "POST", "/api/share/library" },
        { "GET", "/api/share/library/7HQ2ZKW9" },
        { "POST", "/api/share/library/7HQ2ZKW9/import" },
        { "GET", "/api/share/mine" },
        { "POST", "/api/share/library/7HQ2ZKW9/revoke" },
        { "GET", "/api/share/mine" },
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(requests.at(i).method, expected.at(i).first) << i;
        EXPECT_EQ(requests.at(i).path, expected.at(i).second) << i;
    }
    // setSingleUse(true) arrives at the server as maxImports 1.
    EXPECT_EQ(QJsonDocument::fromJson(requests.at(0).body).object(),
        (QJsonObject { { "groupId", "g-1" }, { "maxImports", 1 } }));
    EXPECT_EQ(QJsonDocument::fromJson(requests.at(4).body).object(), QJsonObject());
}

} // namespace
} // namespace lexo
