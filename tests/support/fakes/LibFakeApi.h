/*
 * Stands in for the library server and the capture upload, with helpers that build groups and
 * words. Client calls pass through enter(), which logs the call, waits at a gate if one is set for
 * the operation, and then throws the failure set for it; what remains is to build the answer.
 * Calls that change something do not touch groups or words, so a test that expects a later fetch
 * to show the change must edit those lists itself.
 */
#pragma once

#include "LexoServices/capture/MobileCapturing.h"
#include "LexoServices/library/LibraryApiClienting.h"
#include "LexoServices/streams/AsyncQueue.h"

#include "domain/errors/LexoError.h"

#include <QMap>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace lexo::test {

// A pause the test opens by hand: whoever waits resumes once release() ran (from the event loop).
class LibraryGate {
public:
    LibraryGate()
        : m_queue(AsyncQueue<bool>::create())
    {
    }
    void release() { m_queue->push(true); }
    QCoro::Task<> wait() const
    {
        // The coroutine's own reference keeps the queue alive while it waits, even if the gate is
        // destroyed meanwhile.
        const std::shared_ptr<AsyncQueue<bool>> queue = m_queue;
        QCoro::Task<std::optional<bool>> taking = AsyncQueue<bool>::next(queue);
        (void)co_await std::move(taking);
    }

private:
    // Copies of a gate share this queue, so release() on the one in a map also reaches a caller
    // waiting on a copy.
    std::shared_ptr<AsyncQueue<bool>> m_queue;
};

inline LibraryGroupResponse libGroup(const QString &id, const QString &name, bool isSystem = false)
{
    LibraryGroupResponse group;
    group.id = id;
    group.name = name;
    group.isSystem = isSystem;
    group.createdAt = QStringLiteral("2026-01-01T00:00:00Z");
    group.updatedAt = group.createdAt;
    return group;
}

inline LibraryWordResponse libWord(const QString &id, const QString &content = {})
{
    LibraryWordResponse word;
    word.id = id;
    // Without content the text comes from the id: libWord("7") reads "word-7".
    word.content = content.isEmpty() ? QStringLiteral("word-") + id : content;
    word.contentType = QStringLiteral("WORD");
    word.createdAt = QStringLiteral("2026-01-01T00:00:00Z");
    word.updatedAt = word.createdAt;
    return word;
}

// The library backend in memory. Every call is logged as "op:arg"; a failure set for an op is thrown
// (a LexoError, or a foreign std::runtime_error); a gate set for an op holds its calls until released.
class LibFakeApi final : public LibraryApiClienting {
public:
    QList<LibraryGroupResponse> groups;
    QMap<QString, QList<LibraryWordResponse>> words;
    QStringList calls;
    // Keyed by the bare operation, such as "fetchWords", without the argument used in the log; an
    // entry stays in force until the test removes it.
    QMap<QString, std::shared_ptr<const LexoError>> failures;
    QStringList foreignFailures;
    QMap<QString, LibraryGate> gates;
    // The outer optional tells whether createShare was called, the inner one is the limit it got:
    // after a call without a limit the outer has a value and the inner is empty.
    std::optional<std::optional<qint64>> lastMaxImports;
    QList<QString> lastMoveIDs;
    ShareImportResult importResult;

    // Matches whole log entries: after fetchWords("g1"), "fetchWords:g1" counts 1 and "fetchWords"
    // counts 0.
    [[nodiscard]] int count(const QString &call) const { return int(calls.count(call)); }

    QCoro::Task<QList<LibraryGroupResponse>> fetchGroups(std::optional<QDateTime>) override
    {
        QCoro::Task<> entering = enter(QStringLiteral("fetchGroups"), {});
        co_await std::move(entering);
        // Read after the wait, so groups changed while the call is held at its gate appear in the
        // answer. The date argument is ignored and the full list returned.
        QList<LibraryGroupResponse> result = groups;
        co_return result;
    }
    QCoro::Task<QList<LibraryWordResponse>> fetchWords(QString groupId) override
    {
        QCoro::Task<> entering = enter(QStringLiteral("fetchWords"), groupId);
        co_await std::move(entering);
        // An unknown group gives an empty list, not an error.
        QList<LibraryWordResponse> result = words.value(groupId);
        co_return result;
    }
    QCoro::Task<LibraryGroupResponse> createGroup(
        QString name, std::optional<QString>, std::optional<QString>, std::optional<QString>, bool) override
    {
        QCoro::Task<> entering = enter(QStringLiteral("createGroup"), name);
        co_await std::move(entering);
        // The id follows from the name, so a test can predict it: "Travel" becomes "new-Travel".
        LibraryGroupResponse created = libGroup(QStringLiteral("new-") + name, name);
        co_return created;
    }
    QCoro::Task<LibraryGroupResponse> updateGroup(QString id, std::optional<QString> name, std::optional<QString>,
        std::optional<QString>, std::optional<double>) override
    {
        QCoro::Task<> entering = enter(QStringLiteral("updateGroup"), id);
        co_await std::move(entering);
        // Built from the arguments alone, so an update without a name answers with an empty one,
        // not the name held in groups.
        LibraryGroupResponse updated = libGroup(id, name.value_or(QString()));
        co_return updated;
    }
    QCoro::Task<void> deleteGroup(QString id) override
    {
        QCoro::Task<> entering = enter(QStringLiteral("deleteGroup"), id);
        co_await std::move(entering);
    }
    QCoro::Task<AddWordResponse> addWord(QString groupId, QString unitId) override
    {
        QCoro::Task<> entering = enter(QStringLiteral("addWord"), groupId + QLatin1Char('/') + unitId);
        co_await std::move(entering);
        co_return AddWordResponse {};
    }
    QCoro::Task<DeleteWordResponse> deleteWord(QString groupId, QString wordId) override
    {
        QCoro::Task<> entering = enter(QStringLiteral("deleteWord"), groupId + QLatin1Char('/') + wordId);
        co_await std::move(entering);
        co_return DeleteWordResponse {};
    }
    QCoro::Task<BatchMoveResponse> moveWords(QList<QString> wordIds, QString groupId) override
    {
        // Kept before enter(), so the ids can be checked even while the call is held or when it
        // fails; the log entry names just the target group.
        lastMoveIDs = wordIds;
        QCoro::Task<> entering = enter(QStringLiteral("moveWords"), groupId);
        co_await std::move(entering);
        co_return BatchMoveResponse {};
    }
    QCoro::Task<BatchRemoveResponse> removeWords(QString groupId, QList<QString>) override
    {
        // The word ids are dropped; the log shows the group alone.
        QCoro::Task<> entering = enter(QStringLiteral("removeWords"), groupId);
        co_await std::move(entering);
        co_return BatchRemoveResponse {};
    }
    QCoro::Task<ShareLibraryResult> createShare(QString groupId, std::optional<qint64> maxImports) override
    {
        lastMaxImports = maxImports;
        QCoro::Task<> entering = enter(QStringLiteral("createShare"), groupId);
        co_await std::move(entering);
        co_return ShareLibraryResult {};
    }
    QCoro::Task<SharePreviewResult> previewShare(QString code) override
    {
        QCoro::Task<> entering = enter(QStringLiteral("previewShare"), code);
        co_await std::move(entering);
        co_return SharePreviewResult {};
    }
    QCoro::Task<ShareImportResult> importShare(QString code) override
    {
        QCoro::Task<> entering = enter(QStringLiteral("importShare"), code);
        co_await std::move(entering);
        ShareImportResult result = importResult;
        co_return result;
    }
    QCoro::Task<ShareMineResult> fetchMyShares() override
    {
        QCoro::Task<> entering = enter(QStringLiteral("fetchMyShares"), {});
        co_await std::move(entering);
        co_return ShareMineResult {};
    }
    QCoro::Task<void> revokeShare(QString shareId) override
    {
        QCoro::Task<> entering = enter(QStringLiteral("revokeShare"), shareId);
        co_await std::move(entering);
    }

private:
    QCoro::Task<> enter(QString op, QString argument)
    {
        // Logged before the gate, so a test can see that a call has arrived while it is still
        // held.
        calls.append(argument.isEmpty() ? op : op + QLatin1Char(':') + argument);
        const auto gate = gates.constFind(op);
        if (gate != gates.cend()) {
            // A copy, because the test may change gates during the wait and leave the iterator
            // dangling.
            const LibraryGate held = *gate;
            QCoro::Task<> waiting = held.wait();
            co_await std::move(waiting);
        }
        // Checked after the wait, so a failure set while the call is held still strikes it. With
        // both kinds set for one operation, the foreign one wins.
        if (foreignFailures.contains(op))
            throw std::runtime_error("connection reset by peer");
        const auto failure = failures.constFind(op);
        if (failure != failures.cend())
            (*failure)->raise();
    }
};

// The capture upload beside the library's client: each upload is recorded by its text and group and
// answered as a new unit ("up-1", "up-2", …).
class LibFakeUploads final : public MobileCapturing {
public:
    QStringList uploads;

    QCoro::Task<MobileCaptureResponse> upload(MobileCaptureItem item, QString targetGroupId) override
    {
        uploads.append(item.originalText + u'@' + targetGroupId);
        MobileCaptureResponse response;
        // The size already includes this upload, so numbering starts at "up-1"; the item's own id
        // goes back with it to let the caller pair the two.
        response.savedItems = { { item.id, QStringLiteral("up-%1").arg(uploads.size()), {}, {} } };
        co_return response;
    }
};

} // namespace lexo::test
