#pragma once

#include "domain/library/LibraryGroupResponse.h"
#include "domain/library/LibraryWordResponse.h"
#include "support/LoopbackServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <utility>

namespace lexo::test {

using LibraryLoopbackResponse = LoopbackServer::Response;

inline QByteArray loopbackEnveloped(const QJsonValue &data)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("success"), true }, { QStringLiteral("data"), data } })
        .toJson(QJsonDocument::Compact);
}

template <typename T> inline QJsonArray loopbackArray(const QList<T> &values)
{
    QJsonArray array;
    for (const T &value : values)
        array.append(value.toJson());
    return array;
}

// The library on the loopback server's thread: the groups and their words as the server holds them,
// shares to import, and reads failed or held, each of the next so many. A held read is answered as
// the server held the library when it came, its body left open as one of the server's held streams
// (in the order they came) until the test ends it with `LoopbackServer::finish`.
class LoopbackLibraryBackend {
public:
    void setGroups(QList<LibraryGroupResponse> groups)
    {
        QMutexLocker lock(&m_mutex);
        m_groups = std::move(groups);
    }
    void setWords(const QString &groupID, QList<LibraryWordResponse> words)
    {
        QMutexLocker lock(&m_mutex);
        m_words.insert(groupID, std::move(words));
    }
    // Importing `code` adds `group`, with `words`, at the end of the groups.
    void offerShare(const QString &code, LibraryGroupResponse group, QList<LibraryWordResponse> words)
    {
        QMutexLocker lock(&m_mutex);
        m_shares.insert(code, { std::move(group), std::move(words) });
    }
    void holdGroupReads(int count)
    {
        QMutexLocker lock(&m_mutex);
        m_heldGroupReads = count;
    }
    void holdWordReads(int count)
    {
        QMutexLocker lock(&m_mutex);
        m_heldWordReads = count;
    }
    void failGroupReads(int count)
    {
        QMutexLocker lock(&m_mutex);
        m_failedGroupReads = count;
    }

    LibraryLoopbackResponse answer(const LoopbackServer::Request &request)
    {
        QMutexLocker lock(&m_mutex);
        const QString path = QString::fromUtf8(request.path);
        const QString groupsPath = QStringLiteral("/api/vocabulary/favorites/groups");
        if (path == groupsPath) {
            if (m_failedGroupReads > 0) {
                --m_failedGroupReads;
                // Refused outright, so that the client does not try again.
                return LibraryLoopbackResponse::json(403, R"({"success":false,"error":"forbidden"})");
            }
            return held(m_heldGroupReads, loopbackArray(m_groups));
        }
        if (path.startsWith(groupsPath + QLatin1Char('/')) && path.endsWith(QStringLiteral("/words"))) {
            const QString groupID = path.mid(groupsPath.size() + 1).chopped(int(qstrlen("/words")));
            return held(m_heldWordReads, loopbackArray(m_words.value(groupID)));
        }
        for (auto share = m_shares.cbegin(); share != m_shares.cend(); ++share) {
            if (path != QStringLiteral("/api/share/library/%1/import").arg(share.key()))
                continue;
            m_groups.append(share->first);
            m_words.insert(share->first.id, share->second);
            return LibraryLoopbackResponse::json(200,
                loopbackEnveloped(QJsonObject { { QStringLiteral("alreadyImported"), false },
                    { QStringLiteral("imported"), share->second.size() },
                    { QStringLiteral("libraryName"), share->first.name },
                    { QStringLiteral("targetGroupId"), share->first.id } }));
        }
        return LibraryLoopbackResponse::json(404, R"({"success":false})");
    }

private:
    static LibraryLoopbackResponse held(int &heldReads, const QJsonArray &data)
    {
        LibraryLoopbackResponse response = LibraryLoopbackResponse::json(200, loopbackEnveloped(data));
        if (heldReads > 0) {
            --heldReads;
            response.framing = LoopbackServer::Framing::Chunked;
            response.hold = true;
        }
        return response;
    }

    QMutex m_mutex;
    QList<LibraryGroupResponse> m_groups;
    QMap<QString, QList<LibraryWordResponse>> m_words;
    QMap<QString, std::pair<LibraryGroupResponse, QList<LibraryWordResponse>>> m_shares;
    int m_heldGroupReads = 0;
    int m_heldWordReads = 0;
    int m_failedGroupReads = 0;
};

} // namespace lexo::test
