/*
 * Keeps one detail model per item id and points m_current at the one shown. show() drops a waiting
 * load, finds or makes the model and passes it to assign(), which sends the signals. loadSoon()
 * then loads the current model, directly or through the single delay slot. Changes of the pending
 * state go through changingKickoff(), except when the delay runs out and the callback announces it
 * itself.
 */
#include "LexoFeatures/Practice/drills/PracticeDetailFollower.h"

#include "LexoFeatures/WordDetail/WordDetailViewModel.h"

#include <utility>

namespace lexo {

PracticeDetailFollower::PracticeDetailFollower(PreviewStreaming *preview, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_preview(preview)
    , m_kickoff(this, clock)
{
}

PracticeDetailFollower::~PracticeDetailFollower() = default;

// Compares the slot's state around `change`, so cancelling an idle slot emits nothing.
template <typename Change> void PracticeDetailFollower::changingKickoff(Change change)
{
    const bool before = m_kickoff.isPending();
    change();
    if (m_kickoff.isPending() != before)
        Q_EMIT kickoffPendingChanged();
}

WordDetailViewModel *PracticeDetailFollower::show(const QString &id, const LibraryWordResponse &word)
{
    if (!m_preview)
        return nullptr;
    cancelKickoff();
    WordDetailViewModel *model = m_models.value(id);
    if (!model) {
        model = new WordDetailViewModel(word, *m_preview, this);
        m_models.insert(id, model);
        Q_EMIT modelsChanged();
    }
    assign(model);
    return model;
}

void PracticeDetailFollower::hide()
{
    cancelKickoff();
    assign(nullptr);
}

void PracticeDetailFollower::loadSoon()
{
    cancelKickoff();
    if (!m_current)
        return;
    if (m_current->word().detailReady) {
        m_current->load();
        return;
    }
    changingKickoff([this] {
        // The callback reads m_current when it fires; show() and hide() cancel the slot first, so
        // a delay never carries over to another model.
        m_kickoff.start(kickoffDelay, [this] {
            // The slot is no longer pending here: say so before the load starts.
            Q_EMIT kickoffPendingChanged();
            if (m_current)
                m_current->load();
        });
    });
}

void PracticeDetailFollower::cancelKickoff()
{
    changingKickoff([this] { m_kickoff.cancel(); });
}

void PracticeDetailFollower::clear()
{
    cancelKickoff();
    if (m_current)
        assign(nullptr);
    if (m_models.isEmpty())
        return;
    // The hash is emptied before the models go, so readers of models() find none that is about to
    // be deleted.
    for (WordDetailViewModel *model : std::exchange(m_models, {}))
        model->deleteLater();
    Q_EMIT modelsChanged();
}

void PracticeDetailFollower::assign(WordDetailViewModel *model)
{
    const bool changed = model != m_current;
    // Set before either signal, so handlers already read the new model from current().
    m_current = model;
    if (changed)
        Q_EMIT currentChanged();
    Q_EMIT currentAssigned();
}

} // namespace lexo
