#pragma once

#include "LexoServices/streams/DelaySlot.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>

namespace lexo {

class Clock;
class PreviewStreaming;
class WordDetailViewModel;
struct LibraryWordResponse;

// The word detail a drill's information panel follows: one detail model per item, made the first
// time the item shows and kept until clear(), so coming back to an item shows what it already
// loaded. A word whose detail the server has stored loads at once; one generated on demand starts
// only after it stayed shown for `kickoffDelay`, so skipping through items requests nothing.
//
// Without a preview service nothing is made and nothing shows. The models are children of this
// object and leave with deleteLater().
class PracticeDetailFollower final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kickoffDelay { 800 };

    // `preview` may be null; it and the clock must outlive this object.
    PracticeDetailFollower(PreviewStreaming *preview, Clock &clock, QObject *parent = nullptr);
    ~PracticeDetailFollower() override;

    [[nodiscard]] WordDetailViewModel *current() const { return m_current; }
    [[nodiscard]] const QHash<QString, WordDetailViewModel *> &models() const { return m_models; }
    // A generated detail waits for its delay before it loads.
    [[nodiscard]] bool kickoffPending() const { return m_kickoff.isPending(); }

    // Shows the model of the item `id` (made from `word` once); null, with nothing changed, without a
    // preview service. A load still waiting for another item is dropped.
    WordDetailViewModel *show(const QString &id, const LibraryWordResponse &word);
    // Shows nothing; a waiting load is dropped.
    void hide();
    // Loads the shown model now when its detail is stored, else once the delay passed.
    void loadSoon();
    void cancelKickoff();
    // hide() and drops every model.
    void clear();

Q_SIGNALS:
    // The shown model is another one.
    void currentChanged();
    // show() or hide() ran, whether or not the model changed.
    void currentAssigned();
    void kickoffPendingChanged();
    // Models were made or dropped.
    void modelsChanged();

private:
    void assign(WordDetailViewModel *model);
    // Runs `change` and announces a change of kickoffPending().
    template <typename Change> void changingKickoff(Change change);

    PreviewStreaming *m_preview;
    WordDetailViewModel *m_current = nullptr;
    QHash<QString, WordDetailViewModel *> m_models;
    DelaySlot m_kickoff;
};

} // namespace lexo
