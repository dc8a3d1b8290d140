#include "LexoFeatures/Practice/typing/TypingKeys.h"

#include "LexoFeatures/Practice/typing/PracticeViewModel.h"
#include "LexoFeatures/Practice/typing/TypingKeyRules.h"

#include <QKeyEvent>

namespace lexo {

namespace {

TypingKeyRules::Decision typingKeyDecision(const QKeyEvent &event, bool detailPeek, bool islandPinned)
{
    return TypingKeyRules::press(
        { event.key(), event.text(), event.modifiers(), event.isAutoRepeat() }, { detailPeek, islandPinned });
}

} // namespace

void TypingKeys::setTarget(QQuickItem *target)
{
    if (m_target == target)
        return;
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = target;
    if (m_target)
        m_target->installEventFilter(this);
    Q_EMIT targetChanged();
}

void TypingKeys::setViewModel(PracticeViewModel *viewModel)
{
    if (m_viewModel == viewModel)
        return;
    m_viewModel = viewModel;
    Q_EMIT viewModelChanged();
}

bool TypingKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A menu shortcut never takes a key the panel handles (Ctrl+R, Ctrl+I, Ctrl+D, Tab, letters …).
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (!typingKeyDecision(key, m_detailPeek, m_islandPinned).consumed)
            return false;
        event->accept();
        return true;
    }
    case QEvent::KeyPress:
        if (!press(static_cast<const QKeyEvent &>(*event)))
            return false;
        event->accept();
        return true;
    case QEvent::KeyRelease: {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (!TypingKeyRules::releaseEndsPeek(key.key(), key.isAutoRepeat()))
            return false;
        event->accept();
        Q_EMIT peekRequested(false);
        return true;
    }
    default:
        return false;
    }
}

bool TypingKeys::press(const QKeyEvent &event)
{
    const TypingKeyRules::Decision decision = typingKeyDecision(event, m_detailPeek, m_islandPinned);
    PracticeViewModel *model = m_viewModel;
    if (!model)
        return decision.consumed;
    if (decision.click && m_keySound)
        model->playKeystrokeSound();
    switch (decision.action) {
    case TypingKeyRules::Action::none:
        break;
    case TypingKeyRules::Action::type: {
        const bool matched = model->typeCharacter(decision.character);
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
        Q_EMIT peekRequested(false);
        Q_EMIT pinRequested(false);
        break;
    case TypingKeyRules::Action::leave:
        Q_EMIT peekRequested(false);
        model->backToGroupPicker();
        break;
    case TypingKeyRules::Action::advance:
        model->advanceLine();
        break;
    }
    return decision.consumed;
}

} // namespace lexo
