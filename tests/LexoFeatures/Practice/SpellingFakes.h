/*
 * Gives spelling drill tests a ready-built drill whose backends are fakes and whose side requests
 * can be read back as lists. The harness seeds two groups on the fake API, and `open` selects one
 * through the drill's session, then empties the recordings, so a test sees what its own steps
 * cause. `answer` then drives the model as typing and submitting would. The preview and warm
 * recorders only log: no detail is ever found, so the drill works from the words themselves.
 */
#pragma once

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoFeatures/Practice/PracticeFakes.h"
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"
#include "LexoFeatures/Practice/spelling/SpellingProficiencyStore.h"
#include "LexoFeatures/Practice/spelling/SpellingSettings.h"
#include "LexoFeatures/Practice/spelling/SpellingViewModel.h"
#include "LexoPlatform/ModelWorkerThread.h"
#include "LexoServices/account/PracticeDetailWarming.h"
#include "LexoServices/capture/PreviewStreaming.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "support/Settle.h"
#include "support/fakes/FakeAudioPlayback.h"
#include "support/fakes/FakeIdentitySession.h"

#include <QStringList>

namespace lexo::test {

// Records every detail request: "fetch:<id>" for a stored detail, "cached:<id>" for the local probe,
// "stream:<content>" for a generated preview (which ends at once), "prime:<ids>".
class SpellingRecordingPreview final : public PreviewStreaming {
public:
    // In call order: a `QCoro::Task` starts running when called, so a request is logged even if
    // nobody awaits it.
    QStringList calls;

    QCoro::Task<PreviewEventStream> previewStream(
        QString content, QString, std::optional<QList<LibraryMeaning>>, std::optional<QString>) override
    {
        calls.append(QStringLiteral("stream:") + content);
        co_return scriptedEventStream(QList<PreviewStreamEvent>());
    }
    QCoro::Task<std::optional<CachedDetailFetch>> fetchDetail(QString unitId) override
    {
        calls.append(QStringLiteral("fetch:") + unitId);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<CachedDetailFetch>> cachedDetail(QString unitId) override
    {
        calls.append(QStringLiteral("cached:") + unitId);
        co_return std::nullopt;
    }
    void prime(QList<QString> unitIds) override { calls.append(QStringLiteral("prime:") + unitIds.join(u',')); }

    // The calls that ask for one item, without the batch `prime` entries: "prime:w1,w2",
    // "cached:w1", "fetch:w1" gives "cached:w1", "fetch:w1".
    [[nodiscard]] QStringList loads() const
    {
        QStringList loads;
        for (const QString &call : calls) {
            if (!call.startsWith(u"prime:"))
                loads.append(call);
        }
        return loads;
    }
};

class SpellingRecordingWarm final : public PracticeDetailWarming {
public:
    // One entry for each `warm` call, so a test can check how ids were batched as well as which
    // were asked for.
    QList<QList<QString>> calls;
    void warm(QList<QString> unitIds) override { calls.append(unitIds); }
};

inline LibraryWordResponse spellingWord(
    const QString &id, const QString &content, const QString &type = QStringLiteral("WORD"), bool detailReady = false)
{
    LibraryWordResponse word = libWord(id, content);
    word.contentType = type;
    word.detailReady = detailReady;
    return word;
}

// The drill over a real library model and archive store on fakes of their backends.
struct SpellingHarness {
    // Members are built from top to bottom and destroyed in reverse, and each takes references
    // only to those above it. Keep that order when adding one: `folder` comes first so that it
    // outlives the store that writes in it.
    TempFolder folder;
    TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    ManualClock clock;
    LibFakeApi api;
    LibFakeUploads uploads;
    LibFakeCache libraryCache;
    FakeSyncEngine sync;
    FakeIdentitySession identity;
    LibraryViewModel library { api, uploads, sync, identity, nullptr, nullptr, &libraryCache, defaults, clock };
    PracticeFakeArchive archiveBackend;
    PracticeArchiveStore archive { archiveBackend, sync, defaults, nullptr };
    // Declared before `proficiency`, which holds on to it for its file writes.
    ModelWorkerThread fileWriter { QStringLiteral("test.files") };
    SpellingProficiencyStore proficiency { SpellingProficiencyStore::defaultFilePath(folder.path()), 1000, clock,
        fileWriter };
    SpellingRecordingPreview preview;
    SpellingRecordingWarm warm;
    FakeAudioPlayback player;
    // What the drill speaks through: `player`, or the pronunciation chain a test gives.
    AudioPlaybackServicing &speaker;
    FeedbackCenter toasts { clock };
    SpellingSettings spellingSettings { defaults };
    SpellingViewModel model { *library.store(), archive, proficiency, defaults, spellingSettings, &preview, &warm,
        speaker, clock, &toasts };

    SpellingHarness()
        : SpellingHarness(player)
    {
    }

    // `speaker` must outlive the harness, which keeps only a reference. The body runs after
    // `library` and `model` are built, so the words are there for loads made from then on.
    explicit SpellingHarness(AudioPlaybackServicing &speaker)
        : speaker(speaker)
    {
        api.groups = { libGroup(QStringLiteral("g1"), QStringLiteral("Travel")),
            libGroup(QStringLiteral("inbox"), LibraryViewModel::inboxGroupName) };
        // The group mixes the cases: a plain word, a phrase with spaces, and "w3", the only one
        // with its detail ready.
        api.words.insert(QStringLiteral("g1"),
            { spellingWord(QStringLiteral("w1"), QStringLiteral("apple")),
                spellingWord(QStringLiteral("w2"), QStringLiteral("New York City"), QStringLiteral("PHRASE")),
                spellingWord(QStringLiteral("w3"), QStringLiteral("pear"), QStringLiteral("WORD"), true) });
        api.words.insert(QStringLiteral("inbox"), { spellingWord(QStringLiteral("i1"), QStringLiteral("inbox")) });
    }

    // Runs pending work while the members it may use still exist.
    ~SpellingHarness() { settle(); }

    // The hint layout: the Chinese meaning alone, no English word, no detail.
    void useHintLayout()
    {
        SpellingInfoConfigSet set = SpellingInfoConfigSet::seeded();
        set.setActive(SpellingInfoConfig::seedID(SpellingInfoLayout::Preset::hint));
        defaults.setValue(LexoSettingsKeys::spellingInfoLayout, set.encoded());
    }

    void open(const QString &groupID = QStringLiteral("g1"))
    {
        await(model.session()->runSelect(groupID));
        // Drops what opening the group caused. A speaker passed in by the test is not cleared
        // here.
        player.spoken.clear();
        preview.calls.clear();
        warm.calls.clear();
    }

    void answer(const QString &text)
    {
        // `submit` takes no text, so the input has to be set first.
        model.updateInput(text);
        model.submit();
    }

    [[nodiscard]] QString currentID() const { return model.currentItemIDText(); }
};

} // namespace lexo::test
