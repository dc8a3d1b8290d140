/*
 * Carries out what TypingKeyRules decides for a press, on the view model or by signal. takes() and
 * press() hand the rules the same two flags, so they agree on whether a press is consumed as long
 * as the flags stay put in between. Peek and pin are only read here: the signals ask for a change,
 * and the new value comes back through the properties.
 */
#include "LexoFeatures/Practice/typing/TypingKeys.h"

#include "LexoFeatures/Practice/typing/PracticeViewModel.h"
#include "LexoFeatures/Practice/typing/TypingKeyRules.h"

namespace lexo {

void TypingKeys::setViewModel(PracticeViewModel *viewModel)
{
    if (m_viewModel == viewModel)
        return;
    m_viewModel = viewModel;
    Q_EMIT viewModelChanged();
}

bool TypingKeys::takes(const DrillKeyPress &press) const
{
    return TypingKeyRules::press(press, { m_detailPeek, m_islandPinned }).consumed;
}

bool TypingKeys::release(const DrillKeyPress &release)
{
    if (!TypingKeyRules::releaseEndsPeek(release.key, release.autoRepeat))
        return false;
    Q_EMIT peekRequested(false);
    return true;
}

bool TypingKeys::press(const DrillKeyPress &press)
{
    const TypingKeyRules::Decision decision = TypingKeyRules::press(press, { m_detailPeek, m_islandPinned });
    PracticeViewModel *model = m_viewModel;
    // Without a model nothing is done and no signal goes out, yet the press still counts as the
    // rules decided.
    if (!model)
        return decision.consumed;
    if (decision.click && m_keySound)
        model->playKeystrokeSound();
    switch (decision.action) {
    case TypingKeyRules::Action::none:
        break;
    case TypingKeyRules::Action::type: {
        const bool matched = model->typeCharacter(decision.character);
        // The sound depends on the match, so the rules leave click false for typed characters and
        // it is chosen here.
        if (m_keySound) {
            if (matched)
                model->playKeystrokeSound();
            else
                model->playErrorSound();
        }
        break;
    }
    case TypingKeyRules::Action::speak:
        model->speakCurrentItem();
        break;
    case TypingKeyRules::Action::togglePin:
        Q_EMIT pinRequested(!m_islandPinned);
        break;
    case TypingKeyRules::Action::markMastered:
        // A copy: archiving the current item moves the drill on to the next.
        if (const std::optional<QString> itemID = model->currentItemID())
            model->setArchived(*itemID, true);
        break;
    case TypingKeyRules::Action::startPeek:
        Q_EMIT peekRequested(true);
        break;
    case TypingKeyRules::Action::backspace:
        model->backspace();
        break;
    case TypingKeyRules::Action::unpin:
        // Sent whether or not a peek is showing, since the rules pick unpin by the pin alone.
        Q_EMIT peekRequested(false);
        Q_EMIT pinRequested(false);
        break;
    case TypingKeyRules::Action::leave:
        Q_EMIT peekRequested(false);
        model->session()->leave();
        break;
    case TypingKeyRules::Action::advance:
        model->advanceLine();
        break;
    }
    return decision.consumed;
}

} // namespace lexo
