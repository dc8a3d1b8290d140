/*
 * Turns library and sharing calls into requests on the shared API client and unwraps the enveloped
 * answers. Operations on one group or share build their path with groupPath or sharePath, pack
 * what they send into a small body struct, and await payload, which strips the envelope and
 * returns its data. deleteGroup goes round payload because it needs the raw answer to raise a
 * status error. The object holds nothing but the reference to the API client, so the calls need no
 * order here, but that client must outlive every coroutine still running.
 */
#include "LexoServices/library/LibraryApiClient.h"

#include "LexoServices/api/ApiClient.h"

#include "domain/errors/NetworkError.h"
#include "domain/json/ApiEnvelope.h"
#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

namespace {

// Neither prefix ends in a slash; the two helpers below add it before the encoded segment.
const QString groupsPath = QStringLiteral("/api/vocabulary/favorites/groups");
const QString sharesPath = QStringLiteral("/api/share/library");

// An id with a slash in it stays one segment: "a/b" is sent as "a%2Fb". The % operator builds
// lazily from its operands, so the result is made a QString here, while the temporary from
// pathSegment still exists.
QString groupPath(const QString &id)
{
    return QString(groupsPath % u'/' % ApiClient::pathSegment(id));
}

QString sharePath(const QString &codeOrShareId)
{
    return QString(sharesPath % u'/' % ApiClient::pathSegment(codeOrShareId));
}

// The "data" of an enveloped answer; its "success" is not looked at.
template <typename T>
QCoro::Task<T> payload(ApiClient &client, HTTPMethod method, QString path,
    std::optional<QJsonObject> body = std::nullopt, std::optional<QList<QueryItem>> query = std::nullopt)
{
    // The client takes any JSON value as a body, so the object is rewrapped. Without a body this
    // stays empty, which differs from sending "{}".
    std::optional<QJsonValue> json;
    if (body)
        json = *body;
    // The path, query and body are by-value parameters and so live in the coroutine frame across
    // the wait; only the client is held by reference.
    ApiEnvelope<T> envelope
        = co_await client.request<ApiEnvelope<T>>(method, std::move(path), std::move(query), std::move(json));
    co_return std::move(envelope.data);
}

} // namespace

// The plain bool isFolder is written in every create request, false included, while the three
// optionals drop out when empty.
void LibraryApiClient::CreateGroupBody::writeJson(JsonWriter &w) const
{
    w.write("name", name);
    w.write("description", description);
    w.write("color", color);
    w.write("parentId", parentId);
    w.write("isFolder", isFolder);
}

// The wire names are listed once, in writeJson; the other bodies follow the same pattern.
QJsonObject LibraryApiClient::CreateGroupBody::toJson() const
{
    return JsonWriter::objectOf(*this);
}

// An absent field means "leave unchanged", so passing nullopt cannot clear one. With all four
// absent the body is an empty object.
void LibraryApiClient::UpdateGroupBody::writeJson(JsonWriter &w) const
{
    w.write("name", name);
    w.write("description", description);
    w.write("color", color);
    w.write("sortOrder", sortOrder);
}

QJsonObject LibraryApiClient::UpdateGroupBody::toJson() const
{
    return JsonWriter::objectOf(*this);
}

void LibraryApiClient::AddWordBody::writeJson(JsonWriter &w) const
{
    w.write("unitId", unitId);
}

QJsonObject LibraryApiClient::AddWordBody::toJson() const
{
    return JsonWriter::objectOf(*this);
}

// Shared by moveWords and removeWords, which tell the server what to do with the ids by the path
// alone. An empty list is not stopped here.
void LibraryApiClient::WordIDsBody::writeJson(JsonWriter &w) const
{
    w.write("wordIds", wordIds);
}

QJsonObject LibraryApiClient::WordIDsBody::toJson() const
{
    return JsonWriter::objectOf(*this);
}

// A single-use share of group "g" is sent as {"groupId":"g","maxImports":1}; without a limit only
// groupId remains.
void LibraryApiClient::ShareBody::writeJson(JsonWriter &w) const
{
    w.write("groupId", groupId);
    w.write("maxImports", maxImports);
}

QJsonObject LibraryApiClient::ShareBody::toJson() const
{
    return JsonWriter::objectOf(*this);
}

// The flag is required: an answer without it fails to decode instead of counting as false.
LibraryApiClient::DeleteAck LibraryApiClient::DeleteAck::fromJson(const QJsonValue &value)
{
    return { JsonReader(value).required<bool>("success") };
}

// Both fields must be present or revokeShare fails, but the text of the status is not compared
// with anything.
LibraryApiClient::RevokeAck LibraryApiClient::RevokeAck::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    QString shareId = r.required<QString>("shareId");
    return { std::move(shareId), r.required<QString>("status") };
}

LibraryApiClient::LibraryApiClient(ApiClient &apiClient)
    : m_apiClient(apiClient)
{
}

QCoro::Task<QList<LibraryGroupResponse>> LibraryApiClient::fetchGroups(std::optional<QDateTime> since)
{
    std::optional<QList<QueryItem>> query;
    // ISODate drops the milliseconds: 08:00:00.900 is sent as 08:00:00, so the bound is never
    // later than the date given. Without toUTC a local time would be written with no zone mark.
    if (since) {
        // RFC 3339 in UTC, whole seconds: "2024-05-01T08:00:00Z".
        query = QList<QueryItem> { { QStringLiteral("since"), since->toUTC().toString(Qt::ISODate) } };
    }
    // The nullopt fills the body parameter, which comes before the query.
    co_return co_await payload<QList<LibraryGroupResponse>>(
        m_apiClient, HTTPMethod::get, groupsPath, std::nullopt, std::move(query));
}

QCoro::Task<QList<LibraryWordResponse>> LibraryApiClient::fetchWords(QString groupId)
{
    // Declared as QString, not auto: auto would keep the unevaluated % expression, whose temporary
    // operands end with this statement. A refused id throws inside the coroutine and so reaches
    // the caller when the task is awaited.
    const QString path = groupPath(groupId) % u"/words";
    co_return co_await payload<QList<LibraryWordResponse>>(m_apiClient, HTTPMethod::get, path);
}

QCoro::Task<LibraryGroupResponse> LibraryApiClient::createGroup(QString name, std::optional<QString> description,
    std::optional<QString> color, std::optional<QString> parentId, bool isFolder)
{
    // The braces fill the struct in declaration order. description, color and parentId have the
    // same type, so swapping two of them would still compile.
    const QJsonObject body
        = CreateGroupBody { std::move(name), std::move(description), std::move(color), std::move(parentId), isFolder }
              .toJson();
    co_return co_await payload<LibraryGroupResponse>(m_apiClient, HTTPMethod::post, groupsPath, body);
}

QCoro::Task<LibraryGroupResponse> LibraryApiClient::updateGroup(QString id, std::optional<QString> name,
    std::optional<QString> description, std::optional<QString> color, std::optional<double> sortOrder)
{
    const QString path = groupPath(id);
    const QJsonObject body
        = UpdateGroupBody { std::move(name), std::move(description), std::move(color), sortOrder }.toJson();
    co_return co_await payload<LibraryGroupResponse>(m_apiClient, HTTPMethod::put, path, body);
}

QCoro::Task<void> LibraryApiClient::deleteGroup(QString id)
{
    // Sent through `send` rather than `request` to keep the answer's status for the failure below.
    const QString path = groupPath(id);
    HttpRequest request = m_apiClient.makeRequest(HTTPMethod::delete_, path);
    const HttpResult answer = co_await m_apiClient.send(std::move(request), true);
    const auto envelope = ApiClient::decode<ApiEnvelope<DeleteAck>>(path, answer.body);
    // Either flag alone is enough to fail. For {"success":true,"data":{"success":false}} the
    // envelope passes but the acknowledgement does not, so this throws even when the HTTP status
    // was 200.
    if (!envelope.success || !envelope.data.success)
        throw ApiClient::statusError(answer);
}

QCoro::Task<AddWordResponse> LibraryApiClient::addWord(QString groupId, QString unitId)
{
    const QString path = groupPath(groupId) % u"/add-word";
    const QJsonObject body = AddWordBody { std::move(unitId) }.toJson();
    co_return co_await payload<AddWordResponse>(m_apiClient, HTTPMethod::post, path, body);
}

QCoro::Task<DeleteWordResponse> LibraryApiClient::deleteWord(QString groupId, QString wordId)
{
    // The two ids are encoded separately, so neither can add a path segment or run into the other.
    const QString path = groupPath(groupId) % u"/words/" % ApiClient::pathSegment(wordId);
    co_return co_await payload<DeleteWordResponse>(m_apiClient, HTTPMethod::delete_, path);
}

// Here groupId is the target and comes last; in removeWords it is the group losing the words and
// comes first.
QCoro::Task<BatchMoveResponse> LibraryApiClient::moveWords(QList<QString> wordIds, QString groupId)
{
    const QString path = groupPath(groupId) % u"/words/move";
    const QJsonObject body = WordIDsBody { std::move(wordIds) }.toJson();
    co_return co_await payload<BatchMoveResponse>(m_apiClient, HTTPMethod::post, path, body);
}

QCoro::Task<BatchRemoveResponse> LibraryApiClient::removeWords(QString groupId, QList<QString> wordIds)
{
    const QString path = groupPath(groupId) % u"/words/remove";
    const QJsonObject body = WordIDsBody { std::move(wordIds) }.toJson();
    co_return co_await payload<BatchRemoveResponse>(m_apiClient, HTTPMethod::post, path, body);
}

// The group id travels in the body, not in the path, so pathSegment's refusal of an empty id does
// not apply to it.
QCoro::Task<ShareLibraryResult> LibraryApiClient::createShare(QString groupId, std::optional<qint64> maxImports)
{
    const QJsonObject body = ShareBody { std::move(groupId), maxImports }.toJson();
    co_return co_await payload<ShareLibraryResult>(m_apiClient, HTTPMethod::post, sharesPath, body);
}

QCoro::Task<SharePreviewResult> LibraryApiClient::previewShare(QString code)
{
    // The code is encoded but not normalised here; the caller passes it in the form the server
    // knows.
    const QString path = sharePath(code);
    co_return co_await payload<SharePreviewResult>(m_apiClient, HTTPMethod::get, path);
}

QCoro::Task<ShareImportResult> LibraryApiClient::importShare(QString code)
{
    const QString path = sharePath(code) % u"/import";
    // Passing the empty object sends "{}"; leaving the argument out would send no body.
    co_return co_await payload<ShareImportResult>(m_apiClient, HTTPMethod::post, path, EmptyBody().toJson());
}

QCoro::Task<ShareMineResult> LibraryApiClient::fetchMyShares()
{
    co_return co_await payload<ShareMineResult>(m_apiClient, HTTPMethod::get, QStringLiteral("/api/share/mine"));
}

QCoro::Task<void> LibraryApiClient::revokeShare(QString shareId)
{
    // The answer is dropped, but awaiting it is what carries a failed request or an undecodable
    // answer to the caller.
    const QString path = sharePath(shareId) % u"/revoke";
    (void)co_await payload<RevokeAck>(m_apiClient, HTTPMethod::post, path, EmptyBody().toJson());
}

} // namespace lexo
