/*
 * Carries out what SpellingKeyRules decides, by calling the view model or by emitting requests for
 * the view. takes and press share spellingKeyDecision, so they agree on whether a key is consumed
 * as long as the state is the same; only press acts on it.
 */
#include "LexoFeatures/Practice/spelling/SpellingKeys.h"

#include "LexoFeatures/Practice/spelling/SpellingKeyRules.h"
#include "LexoFeatures/Practice/spelling/SpellingViewModel.h"

namespace lexo {

namespace {

SpellingKeyRules::Decision spellingKeyDecision(
    const DrillKeyPress &press, const SpellingViewModel *model, bool peeking, bool composing)
{
    // Without a view model there is no item, so Ctrl+R and Ctrl+D are consumed with no action.
    const bool hasItem = model && model->currentItem().has_value();
    return SpellingKeyRules::press(press, { peeking, composing, hasItem });
}

} // namespace

void SpellingKeys::setViewModel(SpellingViewModel *viewModel)
{
    if (m_viewModel == viewModel)
        return;
    m_viewModel = viewModel;
    Q_EMIT viewModelChanged();
}

bool SpellingKeys::takes(const DrillKeyPress &press) const
{
    // Asks only, with no side effects, so it can be called ahead of press for the same key.
    return spellingKeyDecision(press, m_viewModel, m_peeking, m_composing).consumed;
}

bool SpellingKeys::press(const DrillKeyPress &press)
{
    const SpellingKeyRules::Decision decision = spellingKeyDecision(press, m_viewModel, m_peeking, m_composing);
    SpellingViewModel *model = m_viewModel;
    // Without a model no action runs, not even those that only emit a signal, yet the key is still
    // reported as the rules decided.
    if (!model)
        return decision.consumed;
    switch (decision.action) {
    case SpellingKeyRules::Action::none:
    // Only a release yields endPeek; it is listed here so that the switch covers the whole enum.
    case SpellingKeyRules::Action::endPeek:
        break;
    case SpellingKeyRules::Action::focusItems:
        Q_EMIT itemsFocusRequested();
        break;
    case SpellingKeyRules::Action::startPeek:
        // The view shows every module from now on; the answer counts as seen and its details load.
        Q_EMIT peekRequested(true);
        model->markAnswerRevealed();
        model->loadDetailNow();
        break;
    case SpellingKeyRules::Action::submit:
        model->submit();
        // Requested after the model has handled the answer, so the field gets focus with the
        // drill's new state in place.
        Q_EMIT fieldFocusRequested();
        break;
    case SpellingKeyRules::Action::skip:
        model->skip();
        Q_EMIT fieldFocusRequested();
        break;
    case SpellingKeyRules::Action::replay:
        model->replay();
        break;
    case SpellingKeyRules::Action::markMastered:
        // A copy: marking the current item mastered moves the drill on to the next.
        if (const std::optional<PracticeItem> item = model->currentItem())
            model->toggleArchived(item->id);
        break;
    case SpellingKeyRules::Action::scroll:
        Q_EMIT scrollRequested(press.key);
        break;
    }
    return decision.consumed;
}

bool SpellingKeys::release(const DrillKeyPress &release)
{
    const SpellingKeyRules::Decision decision = SpellingKeyRules::release(release);
    // Needs no view model, unlike the actions in press, so a peek can still end after the model
    // has been cleared.
    if (decision.action == SpellingKeyRules::Action::endPeek)
        Q_EMIT peekRequested(false);
    return decision.consumed;
}

} // namespace lexo
