#pragma once

#include "LexoFeatures/Practice/PracticeFakes.h"
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"
#include "LexoFeatures/Practice/listening/ListeningViewModel.h"
#include "LexoServices/audio/PracticeQueueRig.h"

#include "domain/library/LibraryMeaning.h"
#include "support/fakes/FakeAudioPlayback.h"

namespace lexo::test {

// A word of the listening tests: content "word <id>", Chinese "词<id>".
inline LibraryWordResponse listeningWord(const QString &id)
{
    LibraryWordResponse word = libWord(id, QStringLiteral("word ") + id);
    LibraryMeaning meaning;
    meaning.translation = QStringLiteral("词") + id;
    word.meanings = QList<LibraryMeaning> { meaning };
    return word;
}

inline QList<LibraryWordResponse> listeningWords(const QStringList &ids)
{
    QList<LibraryWordResponse> words;
    for (const QString &id : ids)
        words.append(listeningWord(id));
    return words;
}

inline QStringList listeningUnitIds(const QList<PracticeAudioUnit> &units)
{
    QStringList ids;
    for (const PracticeAudioUnit &unit : units)
        ids.append(unit.id);
    return ids;
}

// The listening view model over the real player (fake output and speech), the real library model and
// archive store over fake clients, real user defaults and a clock moved by hand. Built before any
// screen and destroyed after it.
struct ListeningHarness {
    PracticeQueueRig rig;
    LibraryHarness library { false, true, false };
    PracticeFakeArchive archive;
    PracticeArchiveStore archiveStore { archive, library.sync, library.defaults, nullptr };
    FeedbackCenter feedback { rig.clock };
    // The pronunciation player of the information panel's speak buttons.
    FakeAudioPlayback speaker;
    ListeningSettings settings { library.defaults };
    std::unique_ptr<ListeningViewModel> model;

    ListeningHarness() { make(); }
    ~ListeningHarness()
    {
        model.reset();
        settle();
    }

    void make()
    {
        model = std::make_unique<ListeningViewModel>(*library.model.store(), rig.queue, archiveStore, library.defaults,
            settings, speaker, &library.preview, &feedback, rig.clock);
    }

    // Groups on the backend: each id with its words; the name is the id unless given.
    void serve(const QString &groupId, const QStringList &wordIds, const QString &name = {})
    {
        library.api.groups.append(libGroup(groupId, name.isEmpty() ? groupId : name));
        library.api.words.insert(groupId, listeningWords(wordIds));
    }
    void master(const QStringList &ids)
    {
        for (const QString &id : ids)
            archive.server.insert(id);
        await(archiveStore.refresh());
        settle();
    }
    void loadGroups()
    {
        await(model->session()->runReload());
        settle();
    }
    void startGroup(const QString &groupId, std::optional<QString> resume = std::nullopt)
    {
        await(model->runStartGroup(groupId, std::move(resume)));
        settle();
    }
    [[nodiscard]] QStringList wordIds() const { return libIDs(model->words()); }
    [[nodiscard]] QStringList unitIds() const { return listeningUnitIds(rig.queue.units()); }
    [[nodiscard]] QString current() const { return rig.queue.currentUnitIdText(); }
    [[nodiscard]] PlayerPhase::Kind phase() const { return rig.queue.phase().kind(); }
};

} // namespace lexo::test
