/*
 * Puts the typing drill's view model together without a screen, so that tests can call it
 * directly. groupOf() places words on the backend, open() selects their group and waits for that
 * to finish, and typeAt() and typeTimed() then feed characters at chosen times. The library, the
 * proficiency store and the model share one manual clock, so a time set for typing holds for all
 * three. Results are read from the model, from lines() and from the logs of the fakes.
 */
#pragma once

#include "LexoFeatures/Library/LibraryFakes.h"
#include "LexoFeatures/Practice/PracticeFakes.h"
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"
#include "LexoFeatures/Practice/drills/TypingText.h"
#include "LexoFeatures/Practice/typing/PracticeProficiencyStore.h"
#include "LexoFeatures/Practice/typing/PracticeViewModel.h"
#include "LexoPlatform/ModelWorkerThread.h"
#include "LexoServices/capture/PreviewStreaming.h"

#include "support/Await.h"
#include "support/FakeEventStream.h"
#include "support/fakes/FakeAudioPlayback.h"
#include "support/fakes/FakeIdentitySession.h"
#include "support/fakes/FakeKeystrokeSounds.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <utility>

namespace lexo::test {

// Word details asked of the preview service, as "fetch:<id>", "cached:<id>", "stream:<content>".
class PracticeFakePreview final : public PreviewStreaming {
public:
    QStringList calls;
    QList<QList<QString>> primed;
    // One fake per previewStream() call, in call order, so the first belongs to the first
    // "stream:" entry in `calls`.
    QList<FakeEventStream<PreviewStreamEvent>> streams;

    QCoro::Task<PreviewEventStream> previewStream(
        QString content, QString, std::optional<QList<LibraryMeaning>>, std::optional<QString>) override
    {
        calls.append(QStringLiteral("stream:") + content);
        const FakeEventStream<PreviewStreamEvent> fake;
        streams.append(fake);
        co_return fake.stream();
    }
    QCoro::Task<std::optional<CachedDetailFetch>> fetchDetail(QString id) override
    {
        // The request is logged and answered with no detail, so a test sees what was asked for but
        // gets no content from here.
        calls.append(QStringLiteral("fetch:") + id);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<CachedDetailFetch>> cachedDetail(QString id) override
    {
        calls.append(QStringLiteral("cached:") + id);
        co_return std::nullopt;
    }
    void prime(QList<QString> ids) override { primed.append(ids); }
};

// The drill over the real library model (on a scripted backend), the real archive and proficiency
// stores and real settings.
struct PracticeModelParts {
    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. Each one stands below everything its constructor is given, and `model`, which takes
    // the most, comes last and goes first.
    TempFolder folder;
    TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    ManualClock clock;
    FakeSyncEngine sync;
    LibFakeApi api;
    LibFakeUploads uploads;
    PracticeFakeArchive archive;
    FakeIdentitySession identity;
    LibraryViewModel library { api, uploads, sync, identity, nullptr, nullptr, nullptr, defaults, clock };
    PracticeArchiveStore archiveStore { archive, sync, defaults, nullptr };
    ModelWorkerThread fileWriter { QStringLiteral("test.files") };
    PracticeProficiencyStore proficiency { folder.filePath(QStringLiteral("speeds.json")), 1000, clock, fileWriter };
    FakeKeystrokeSounds sounds;
    FakeAudioPlayback speaker;
    PracticeFakePreview preview;
    PracticeViewModel model { *library.store(), archiveStore, &proficiency, defaults, sounds, speaker, &preview, clock,
        250 };

    // A group "g" holding words with these contents (ids w1, w2, ...).
    void groupOf(const QStringList &contents, const QString &group = QStringLiteral("g"))
    {
        // The group is added only if its id is new, so a second call for the same group does not
        // list it twice.
        if (!std::any_of(api.groups.cbegin(), api.groups.cend(), [&](const auto &g) { return g.id == group; }))
            api.groups.append(libGroup(group, group));
        QList<LibraryWordResponse> words;
        // Numbering starts at w1 in every call: "go" and "run" become w1 and w2, and a second
        // group filled this way uses the same ids again.
        for (qsizetype i = 0; i < contents.size(); ++i)
            words.append(libWord(QStringLiteral("w%1").arg(i + 1), contents[i]));
        api.words.insert(group, words);
    }

    void open(const QString &group = QStringLiteral("g")) { await(model.session()->runSelect(group)); }

    // Types each character at the given time (ms).
    void typeAt(std::chrono::milliseconds at, const QString &characters)
    {
        // `at` is a point on the clock and not a delay, and all the characters of one call share
        // it.
        clock.advanceTo(at);
        // The result of typeCharacter() is dropped, so a wrong character does not fail here; the
        // test has to check the outcome.
        for (const QString &c : TypingText::characters(characters))
            model.typeCharacter(c);
    }

    // Types one character per step, each at its own time.
    void typeTimed(std::initializer_list<std::pair<std::chrono::milliseconds, const char *>> steps)
    {
        // The text is read as Latin-1, so other characters have to go through typeAt(). The steps
        // { 0ms, "g" } and { 200ms, "o" } type "g" at 0 and "o" at 200.
        for (const auto &[at, character] : steps)
            typeAt(at, QString::fromLatin1(character));
    }

    // Empty while the model has no stream, so it may be called before open().
    [[nodiscard]] QStringList lines() const { return model.stream() ? model.stream()->lines : QStringList(); }
};

} // namespace lexo::test
