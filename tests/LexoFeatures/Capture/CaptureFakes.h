/*
 * Stands in for the services behind CaptureViewModel, so a test can script what each one answers
 * and read back what it was asked. The methods under test log a request, may wait on a HeldCall
 * that the test answers, then raise a scripted error or return a scripted value. The order of
 * those steps differs in places and decides what a test sees while a call is pending. CaptureRig
 * builds the fakes, connects the library model to the same FakeLibrary the view model gets, and
 * creates the view model over them. The free functions at the end build sample data with
 * predictable ids.
 */
#pragma once

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoFeatures/Capture/CaptureViewModel.h"
#include "LexoFeatures/Groups/LibraryGroupsProviding.h"
#include "LexoFeatures/Groups/LibraryWriter.h"
#include "LexoServices/cache/CaptureCaching.h"
#include "LexoServices/capture/CaptureSyncing.h"
#include "LexoServices/capture/MobileCapturing.h"
#include "LexoServices/capture/PreviewStreaming.h"
#include "LexoServices/capture/TranslationStreaming.h"
#include "LexoServices/capture/VoiceTranslating.h"
#include "LexoServices/library/LibraryApiClienting.h"
#include "LexoServices/streams/AsyncQueue.h"
#include "support/Await.h"
#include "support/FakeEventStream.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/fakes/FakeSessionGate.h"
#include "support/fakes/FakeSyncEngine.h"
#include "support/fakes/IdentityFakes.h"

#include "domain/errors/NetworkError.h"
#include "domain/word/LexiconTag.h"

#include <QMap>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

namespace lexo::test {

using Event = QuickTranslateStreamEvent;

// A call the test answers by hand: the caller waits until succeed() or fail().
template <typename T> class HeldCall {
public:
    // The queue is created once here and shared by every copy of the object. A fake can therefore
    // store one copy in a list for the test and wait on its own local copy: an answer pushed
    // through either reaches the same waiter.
    HeldCall()
        : m_queue(AsyncQueue<Answer>::create())
    {
    }
    void succeed(T value) { m_queue->push(Answer { std::move(value) }); }
    // Keeps a clone, because the caller's error may be gone by the time the waiting coroutine
    // resumes and raises it.
    void fail(const LexoError &error) { m_queue->push(Answer { std::shared_ptr<const LexoError>(error.clone()) }); }

    // Takes one answer from the queue. A value is returned to the waiter, while a stored error is
    // thrown inside the waiting coroutine, so it reaches the code under test as if the call itself
    // had failed.
    QCoro::Task<T> wait() const
    {
        // The local pointer lives in the coroutine frame and keeps the queue alive while
        // suspended, even if the HeldCall that started the wait is destroyed first. Nothing after
        // this line touches the object.
        const std::shared_ptr<AsyncQueue<Answer>> queue = m_queue;
        QCoro::Task<std::optional<Answer>> taking = AsyncQueue<Answer>::next(queue);
        std::optional<Answer> answer = co_await std::move(taking);
        // raise() throws, so the code below runs only when the answer holds a T; std::get would
        // throw bad_variant_access for the other alternative.
        if (auto *error = std::get_if<std::shared_ptr<const LexoError>>(&*answer))
            (*error)->raise();
        T value = std::get<T>(*answer);
        co_return value;
    }

private:
    using Answer = std::variant<T, std::shared_ptr<const LexoError>>;
    std::shared_ptr<AsyncQueue<Answer>> m_queue;
};

inline NetworkError serverDown()
{
    // 503 is the HTTP status for an unavailable service, so tests see a server-side failure rather
    // than a rejected request.
    return NetworkError::httpStatus(503, QStringLiteral("down"));
}

// One test-driven stream per query; a query listed in `openErrors` fails before its stream.
class FakeTranslation final : public TranslationStreaming {
public:
    // Recorded before any failure, so failed queries are listed too. Once a query has failed, the
    // indexes here no longer line up with those in `streams`.
    QStringList queries;
    QList<FakeEventStream<Event>> streams;
    // While set, it fails every query whatever its text, and no stream is added for that query.
    std::optional<std::shared_ptr<const LexoError>> openError;
    // Throws a plain std::runtime_error instead of a LexoError, to exercise the handling of
    // unexpected exceptions. It is checked first, so it wins when `openError` is set as well.
    bool throwForeign = false;

    QCoro::Task<QuickTranslateEventStream> quickTranslate(QString query) override
    {
        queries.append(query);
        if (throwForeign)
            throw std::runtime_error("socket reset");
        if (openError)
            (*openError)->raise();
        const FakeEventStream<Event> fake;
        streams.append(fake);
        co_return fake.stream();
    }
};

// Opens one test-driven stream per voice file. There is no scripted failure, so files.at(i) always
// belongs to streams.at(i); a test makes a voice request fail through its stream.
class FakeVoice final : public VoiceTranslating {
public:
    QList<QUrl> files;
    QList<FakeEventStream<Event>> streams;

    QCoro::Task<QuickTranslateEventStream> voiceTranslate(QUrl fileURL) override
    {
        files.append(fileURL);
        const FakeEventStream<Event> fake;
        streams.append(fake);
        co_return fake.stream();
    }
};

// The word-detail stream: one test-driven stream per request, each request recorded; `openError`
// fails the request before its stream.
class FakePreview final : public PreviewStreaming {
public:
    struct Request {
        QString content;
        QString contentType;
        std::optional<QList<LibraryMeaning>> meanings;
        std::optional<QString> unitId;
        // Compares all four fields, so a test can check a whole request at once. An absent
        // `meanings` is not equal to an empty list, which keeps "not sent" and "sent empty" apart.
        friend bool operator==(const Request &, const Request &) = default;
    };
    QList<Request> requests;
    QList<FakeEventStream<PreviewStreamEvent>> streams;
    std::optional<std::shared_ptr<const LexoError>> openError;
    bool throwForeign = false;

    // The request is logged first, then the foreign exception, then `openError`, then the stream.
    // With both errors set, the test gets the std::runtime_error.
    QCoro::Task<PreviewEventStream> previewStream(QString content, QString contentType,
        std::optional<QList<LibraryMeaning>> meanings, std::optional<QString> unitId) override
    {
        requests.append({ content, contentType, meanings, unitId });
        if (throwForeign)
            throw std::runtime_error("connection reset");
        if (openError)
            (*openError)->raise();
        const FakeEventStream<PreviewStreamEvent> fake;
        streams.append(fake);
        co_return fake.stream();
    }
    // The detail lookups find nothing and prime() does nothing, so word details can come only from
    // previewStream().
    QCoro::Task<std::optional<CachedDetailFetch>> fetchDetail(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<CachedDetailFetch>> cachedDetail(QString) override { co_return std::nullopt; }
    void prime(QList<QString>) override { }
};

// The backend timeline: answers at once from the scripted values, or holds calls for the test.
class FakeCaptureSync final : public CaptureSyncing {
public:
    struct Patch {
        QString id;
        std::optional<QString> groupID;
        std::optional<QString> groupName;
        std::optional<QString> unitID;
        friend bool operator==(const Patch &, const Patch &) = default;
    };

    // Returned in full whatever limit was asked for; a test checks the limit through
    // `fetchLimits`.
    QList<CaptureTurnWire> timeline;
    std::optional<std::shared_ptr<const LexoError>> fetchError;
    bool foreignFetchError = false;
    // Read when a fetch starts. Clearing it later does not release fetches that are already
    // waiting; each of those needs its own answer through `heldFetches`.
    bool holdFetches = false;
    QList<HeldCall<QList<CaptureTurnWire>>> heldFetches;
    QList<qint64> fetchLimits;

    // Holds every attempt, including failed ones, so a retry of the same turn appears as a second
    // entry.
    QList<CaptureTurnUpsertPayload> upserts;
    std::optional<std::shared_ptr<const LexoError>> upsertError;
    bool holdUpserts = false;
    // The bool is only a signal and its value is ignored: succeed() with either value lets the
    // call finish, and fail() makes it throw.
    QList<HeldCall<bool>> heldUpserts;

    QStringList deletes;
    std::optional<std::shared_ptr<const LexoError>> deleteError;

    bool holdPatches = false;
    // A patch is listed here as soon as it is requested, and in `patchesDone` only once it has
    // gone through. If A and B are held and B is released first, this list reads A, B and the
    // other reads B, A.
    QList<Patch> patchesStarted;
    QList<Patch> patchesDone;
    QList<HeldCall<bool>> heldPatches;

    QCoro::Task<QList<CaptureTurnWire>> fetchTimeline(qint64 limit) override
    {
        fetchLimits.append(limit);
        // A held fetch is answered by the test alone: it returns the list given to succeed(), not
        // `timeline`, and skips both fetch errors below. To make it fail, use fail() on the held
        // call.
        if (holdFetches) {
            const HeldCall<QList<CaptureTurnWire>> call;
            heldFetches.append(call);
            QCoro::Task<QList<CaptureTurnWire>> waiting = call.wait();
            co_return co_await std::move(waiting);
        }
        if (foreignFetchError)
            throw std::runtime_error("broken pipe");
        if (fetchError)
            (*fetchError)->raise();
        QList<CaptureTurnWire> turns = timeline;
        co_return turns;
    }
    QCoro::Task<void> upsertTurn(CaptureTurnUpsertPayload turn) override
    {
        upserts.append(turn);
        if (holdUpserts) {
            const HeldCall<bool> call;
            heldUpserts.append(call);
            QCoro::Task<bool> waiting = call.wait();
            (void)co_await std::move(waiting);
            // Returns before `upsertError` is looked at, so that error affects only upserts that
            // were not held.
            co_return;
        }
        if (upsertError)
            (*upsertError)->raise();
    }
    QCoro::Task<void> deleteTurn(QString id) override
    {
        deletes.append(id);
        if (deleteError)
            (*deleteError)->raise();
        // The only coroutine keyword in this body. Without it the function would not be a
        // coroutine and would have no task to return.
        co_return;
    }
    QCoro::Task<void> patchTurnSaved(QString id, std::optional<QString> savedGroupId,
        std::optional<QString> savedGroupName, std::optional<QString> savedUnitId) override
    {
        const Patch patch { id, savedGroupId, savedGroupName, savedUnitId };
        patchesStarted.append(patch);
        if (holdPatches) {
            const HeldCall<bool> call;
            heldPatches.append(call);
            QCoro::Task<bool> waiting = call.wait();
            (void)co_await std::move(waiting);
        }
        // Reached only after a held patch succeeds. One answered with fail() throws above and
        // stays out of this list.
        patchesDone.append(patch);
    }
};

// The library's add and remove calls, the group list and each group's words; everything else is not
// used by the capture and chat screens. Deletions wait while `holdDeletes` until releaseDeletes().
class FakeLibrary final : public LibraryApiClienting {
public:
    struct Call {
        // Either "add" or "delete". Both kinds share one list, so a test can check their relative
        // order, for example that a move adds to the new group before it deletes from the old one.
        QString op;
        QString groupID;
        QString unitID;
        friend bool operator==(const Call &, const Call &) = default;
    };
    QList<Call> calls;
    std::optional<std::shared_ptr<const LexoError>> addError;
    std::optional<std::shared_ptr<const LexoError>> deleteError;
    QList<LibraryGroupResponse> groups;
    std::optional<std::shared_ptr<const LexoError>> groupsError;
    int groupFetches = 0;
    bool holdDeletes = false;
    // One call shared by every held deletion, unlike the lists used elsewhere, and
    // releaseDeletes() pushes a single answer into it.
    HeldCall<bool> heldDeletes;
    // While set, each group fetch waits for its call to be answered, then answers with `groups`.
    bool holdFetches = false;
    QList<HeldCall<bool>> heldFetches;
    QMap<QString, QList<LibraryWordResponse>> words;
    std::optional<std::shared_ptr<const LexoError>> wordsError;
    QStringList wordFetches;

    void releaseDeletes() { heldDeletes.succeed(true); }

    QCoro::Task<AddWordResponse> addWord(QString groupId, QString unitId) override
    {
        calls.append({ QStringLiteral("add"), groupId, unitId });
        if (addError)
            (*addError)->raise();
        co_return AddWordResponse {};
    }
    QCoro::Task<DeleteWordResponse> deleteWord(QString groupId, QString wordId) override
    {
        // Logged before the wait, so a test can see that a deletion has been requested while it is
        // still pending.
        calls.append({ QStringLiteral("delete"), groupId, wordId });
        if (holdDeletes) {
            QCoro::Task<bool> waiting = heldDeletes.wait();
            (void)co_await std::move(waiting);
        }
        // Checked after the wait, so a test may set or clear `deleteError` while the deletion is
        // held and decide its outcome late.
        if (deleteError)
            (*deleteError)->raise();
        co_return DeleteWordResponse {};
    }

    // The date argument is ignored, so the answer is the whole list and not just what changed
    // since then.
    QCoro::Task<QList<LibraryGroupResponse>> fetchGroups(std::optional<QDateTime>) override
    {
        ++groupFetches;
        if (holdFetches) {
            const HeldCall<bool> call;
            heldFetches.append(call);
            QCoro::Task<bool> waiting = call.wait();
            (void)co_await std::move(waiting);
        }
        if (groupsError)
            (*groupsError)->raise();
        // Copied after the wait, so groups changed while the fetch was held are part of the
        // answer.
        QList<LibraryGroupResponse> answer = groups;
        co_return answer;
    }
    QCoro::Task<QList<LibraryWordResponse>> fetchWords(QString groupId) override
    {
        wordFetches.append(groupId);
        if (wordsError)
            (*wordsError)->raise();
        // A group with no entry in `words` gives an empty list, not an error.
        QList<LibraryWordResponse> answer = words.value(groupId);
        co_return answer;
    }
    QCoro::Task<LibraryGroupResponse> createGroup(
        QString, std::optional<QString>, std::optional<QString>, std::optional<QString>, bool) override
    {
        unused();
    }
    QCoro::Task<LibraryGroupResponse> updateGroup(
        QString, std::optional<QString>, std::optional<QString>, std::optional<QString>, std::optional<double>) override
    {
        unused();
    }
    QCoro::Task<void> deleteGroup(QString) override { unused(); }
    QCoro::Task<BatchMoveResponse> moveWords(QList<QString>, QString) override { unused(); }
    QCoro::Task<BatchRemoveResponse> removeWords(QString, QList<QString>) override { unused(); }
    QCoro::Task<ShareLibraryResult> createShare(QString, std::optional<qint64>) override { unused(); }
    QCoro::Task<SharePreviewResult> previewShare(QString) override { unused(); }
    QCoro::Task<ShareImportResult> importShare(QString) override { unused(); }
    QCoro::Task<ShareMineResult> fetchMyShares() override { unused(); }
    QCoro::Task<void> revokeShare(QString) override { unused(); }

private:
    // Makes an unexpected call fail loudly. The methods that use it contain no co_await or
    // co_return, so they are not coroutines: the exception leaves the call itself rather than
    // being stored in a task. [[noreturn]] is why they need no return statement.
    [[noreturn]] static void unused() { throw std::logic_error("not used by the capture and chat screens"); }
};

// The local cache in memory, with every operation logged; reads can be held.
class FakeCaptureCache final : public CaptureCaching {
public:
    QList<CaptureTurnWire> rows;
    // Entries are "read", "clear" and "replace:N", where N is the number of rows written. Reads
    // are logged when they start and writes when they take effect, so a held write is missing from
    // the log until it is released.
    QStringList operations;
    bool holdReads = false;
    QList<HeldCall<bool>> heldReads;
    bool holdWrites = false;
    QList<HeldCall<bool>> heldWrites;

    QCoro::Task<QList<CaptureTurnWire>> cachedTurns() override
    {
        operations.append(QStringLiteral("read"));
        if (holdReads) {
            const HeldCall<bool> call;
            heldReads.append(call);
            QCoro::Task<bool> waiting = call.wait();
            (void)co_await std::move(waiting);
        }
        // Copied after the wait, so a held read returns the rows as they are at release, including
        // writes made meanwhile.
        QList<CaptureTurnWire> turns = rows;
        co_return turns;
    }
    QCoro::Task<> replaceTurns(QList<CaptureTurnWire> turns) override
    {
        QCoro::Task<> holding = hold();
        co_await std::move(holding);
        // Runs after the hold, so log and rows change together. Writes released out of order are
        // logged and applied in the order of their release, and the last one decides `rows`.
        operations.append(QStringLiteral("replace:%1").arg(turns.size()));
        rows = turns;
    }
    QCoro::Task<> clear() override
    {
        QCoro::Task<> holding = hold();
        co_await std::move(holding);
        operations.append(QStringLiteral("clear"));
        rows.clear();
    }

private:
    // Shared gate for both writes. It returns at once unless `holdWrites` is set; otherwise it
    // waits for its own entry in `heldWrites`. A fail() there is thrown on into the write, which
    // then leaves the log and rows untouched.
    QCoro::Task<> hold()
    {
        if (!holdWrites)
            co_return;
        const HeldCall<bool> call;
        heldWrites.append(call);
        QCoro::Task<bool> waiting = call.wait();
        (void)co_await std::move(waiting);
    }
};

inline LibraryGroupResponse libraryGroup(const QString &id, const QString &name, bool isSystem = false)
{
    LibraryGroupResponse group;
    group.id = id;
    group.name = name;
    group.isSystem = isSystem;
    return group;
}

// The library's groups as the capture screen sees them: `held` is what groups() answers; a load with
// nothing held brings `loadResult`, a refresh brings `serverGroups`; creating puts the new group first.
// Its words change through a real writer over `uploads` and `api` (`ownApi` when none is given), and
// the groups each change the server accepted are read again into `refreshedAfterWrite`.
class FakeLibraryGroups final : public LibraryGroupsProviding {
public:
    // `uploads` and a given `api` are owned by the caller and must outlive this object. The writer
    // also receives *this, the object whose refreshAfterWrite() records the groups to read again.
    explicit FakeLibraryGroups(MobileCapturing &uploads, LibraryApiClienting *api = nullptr)
        : m_writer(api ? *api : ownApi, uploads, *this)
    {
    }

    FakeLibrary ownApi;
    QList<LibraryGroupResponse> held;
    QList<LibraryGroupResponse> loadResult;
    // Unset means a refresh is counted but leaves `held` alone. Set to an empty list, a refresh
    // empties `held`.
    std::optional<QList<LibraryGroupResponse>> serverGroups;
    int loads = 0;
    int refreshes = 0;
    QStringList refreshedAfterWrite;
    QStringList created;
    std::optional<std::shared_ptr<const LexoError>> createError;
    bool createForeign = false;
    bool holdCreates = false;
    QList<HeldCall<bool>> heldCreates;

    [[nodiscard]] QList<LibraryGroupResponse> groups() const override { return held; }
    QCoro::Task<> loadGroups(bool force) override
    {
        ++loads;
        // The call is counted even when it stops here. With groups already held only a forced load
        // goes on, and an empty `loadResult` then still leaves the held groups in place.
        if (!force && !held.isEmpty())
            co_return;
        if (!loadResult.isEmpty())
            setHeld(loadResult);
    }
    QCoro::Task<> refreshGroups() override
    {
        ++refreshes;
        if (serverGroups)
            setHeld(*serverGroups);
        co_return;
    }
    QCoro::Task<LibraryGroupResponse> createGroup(QString name, QString) override
    {
        created.append(name);
        if (holdCreates) {
            const HeldCall<bool> call;
            heldCreates.append(call);
            QCoro::Task<bool> waiting = call.wait();
            (void)co_await std::move(waiting);
        }
        if (createForeign)
            throw std::runtime_error("socket closed");
        if (createError)
            (*createError)->raise();
        // The id follows from the name, so creating "Food" gives "new-Food" and a test can predict
        // it. Creating the same name twice gives the same id twice.
        const LibraryGroupResponse group = libraryGroup(QStringLiteral("new-") + name, name);
        // Read after the wait, so changes made to `held` while the creation was pending are kept.
        // setHeld() then announces the new group before the caller receives it.
        QList<LibraryGroupResponse> groups = held;
        groups.prepend(group);
        setHeld(groups);
        co_return group;
    }
    QCoro::Task<> refreshAfterWrite(QStringList groupIDs) override
    {
        // Appends the ids one by one to a flat list, so several writes run together: groups a, b
        // and then c read as a, b, c. Nothing is fetched here.
        refreshedAfterWrite.append(groupIDs);
        co_return;
    }
    // Where findWord() finds each word, by its trimmed, case-folded text.
    QMap<QString, Holding> holdings;
    QCoro::Task<std::optional<Holding>> findWord(QString word, QString) override
    {
        // A search for " Apple " looks up "apple", so tests must enter keys already trimmed and
        // case-folded. The second argument plays no part.
        const auto found = holdings.constFind(word.trimmed().toCaseFolded());
        co_return found == holdings.cend() ? std::nullopt : std::optional<Holding>(*found);
    }
    QCoro::Task<MobileCaptureResponse> saveCaptured(
        MobileCaptureItem item, QString groupID, QStringList leftGroupIDs) override
    {
        // A plain forward, not a coroutine: the caller gets the writer's own task. The same holds
        // for removeWord() and moveWord().
        return m_writer.saveCaptured(std::move(item), std::move(groupID), std::move(leftGroupIDs));
    }
    QCoro::Task<> removeWord(QString groupID, QString wordID) override
    {
        return m_writer.removeWord(std::move(groupID), std::move(wordID));
    }
    QCoro::Task<Move> moveWord(QString wordID, std::optional<QString> from, QString to) override
    {
        return m_writer.moveWord(std::move(wordID), std::move(from), std::move(to));
    }

    // Replaces the list and signals it, even when nothing differs. A test that assigns `held`
    // directly changes what groups() answers without notifying anyone.
    void setHeld(const QList<LibraryGroupResponse> &groups)
    {
        held = groups;
        Q_EMIT groupsChanged();
    }

private:
    // Declared last, so `ownApi` and the lists are already constructed when the writer is given
    // references to them, and the writer is destroyed before them.
    LibraryWriter m_writer;
};

// Uploads answered from `answer` (or `error`), each recorded; held while `holdUploads`.
class FakeMobileCapture final : public MobileCapturing {
public:
    struct Upload {
        MobileCaptureItem item;
        QString groupID;
    };
    QList<Upload> uploads;
    MobileCaptureResponse answer;
    std::optional<std::shared_ptr<const LexoError>> error;
    bool foreignError = false;
    bool holdUploads = false;
    QList<HeldCall<bool>> heldUploads;

    // By default an upload reports one saved item carrying "unit-1". A test that needs an upload
    // with nothing saved must clear `savedItems`.
    FakeMobileCapture() { answer.savedItems = { { QStringLiteral("c"), QStringLiteral("unit-1"), {}, {} } }; }

    QCoro::Task<MobileCaptureResponse> upload(MobileCaptureItem item, QString targetGroupId) override
    {
        uploads.append({ item, targetGroupId });
        if (holdUploads) {
            const HeldCall<bool> call;
            heldUploads.append(call);
            QCoro::Task<bool> waiting = call.wait();
            (void)co_await std::move(waiting);
        }
        // Both errors and the answer are read after the wait, so a test can choose the outcome
        // while the upload is held. The foreign error wins over `error`.
        if (foreignError)
            throw std::runtime_error("tls failure");
        if (error)
            (*error)->raise();
        MobileCaptureResponse response = answer;
        co_return response;
    }
};

// Every collaborator as a fake, and the model over them.
struct CaptureRig {
    FakeTranslation translation;
    FakeCaptureSync sync;
    FakeLibrary library;
    // The library model the card actions change the library through, over `library`.
    FakeMobileCapture uploads;
    // Given `library` instead of its own API, so calls made through the writer and calls made
    // directly by the view model land in the same `library.calls`. It must follow both members it
    // refers to.
    FakeLibraryGroups libraryModel { uploads, &library };
    FakeVoice voice;
    FakePreview preview;
    FakeSyncEngine syncEngine;
    FakeCaptureCache cache;
    FakeCrashReporter reporter;
    ManualClock clock;
    FeedbackCenter feedback { clock };
    // Declared last so that it is destroyed first, while the fakes it refers to still exist.
    std::unique_ptr<CaptureViewModel> model;

    // A false flag passes nullptr for that collaborator, to test the model without it. The fake
    // itself still exists but the model cannot reach it.
    struct Options {
        bool captureSync = true;
        bool library = true;
        bool voice = true;
        bool feedback = true;
        bool cache = true;
        bool preview = true;
    };

    // Written as a separate constructor because common compilers reject `Options {}` as a default
    // argument here: the member initializers of a nested struct are not usable until the outer
    // class is complete.
    CaptureRig()
        : CaptureRig(Options {})
    {
    }
    explicit CaptureRig(Options options)
    {
        // `options.library` switches off the library client and the library model together. The
        // translation, sync engine, reporter and clock are always passed.
        model = std::make_unique<CaptureViewModel>(translation, options.captureSync ? &sync : nullptr,
            options.preview ? &preview : nullptr, options.library ? &library : nullptr,
            options.library ? &libraryModel : nullptr, options.voice ? &voice : nullptr, &syncEngine,
            options.feedback ? &feedback : nullptr, options.cache ? &cache : nullptr, reporter, clock);
    }

    CaptureViewModel &vm() { return *model; }
    CaptureTurnQueue &queue() { return model->queue(); }
    CaptureTimeline &timeline() { return model->timeline(); }
    CaptureTurnActions &actions() { return model->turnActions(); }
};

inline TranslateResult result(const QString &word, const QString &translation = QStringLiteral("译"))
{
    TranslateResult value;
    value.word = word;
    value.content = word;
    value.translation = translation;
    return value;
}

// A scenario tag and a membership tag: a card shows them as two chips.
inline QList<LexiconTag> twoChipTags()
{
    LexiconTag scenario;
    scenario.listKey = QStringLiteral("scenario");
    scenario.displayName = LexiconTag::DisplayName { QStringLiteral("旅行"), std::nullopt };
    LexiconTag cet4;
    cet4.listKey = QStringLiteral("cet4");
    // Only this tag sets its kind; the scenario tag keeps the default one, which is what tells the
    // two apart besides their keys.
    cet4.kind = LexiconTag::Kind::membership;
    cet4.displayName = LexiconTag::DisplayName { QStringLiteral("四级"), std::nullopt };
    return { scenario, cet4 };
}

// Builds a turn as the server would return it, already marked synced. The client id "a" gives the
// id "srv-a", so a test can tell which of the two ids the code used.
inline CaptureTurnWire wire(const QString &clientId, double clientCreatedAt, const QString &word = QStringLiteral("w"))
{
    CaptureTurnWire turn;
    turn.id = QStringLiteral("srv-") + clientId;
    turn.clientId = clientId;
    turn.clientCreatedAt = clientCreatedAt;
    turn.word = word;
    turn.translation = QStringLiteral("译");
    turn.synced = true;
    return turn;
}

// Keeps the order of the items, so one comparison checks both which turns are shown and how they
// are sorted.
inline QStringList ids(const QList<CaptureTimelineItem> &items)
{
    QStringList out;
    for (const CaptureTimelineItem &item : items)
        out.append(item.id);
    return out;
}

} // namespace lexo::test
