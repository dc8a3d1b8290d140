/*
 * Turns the plain values QML passes for a key event into a TypingKeyRules decision and hands the
 * answer back as a map or a single flag. The full press and the consume check share one helper, so
 * for the same arguments they read the same decision.
 */
#include "LexoFeatures/Practice/TypingKeys.h"

namespace lexo {

// The action crosses to QML as a bare int, so both enums must number their cases alike. A case
// added before `type` in just one of them shifts its number from 9 to 10 and stops the build.
static_assert(int(TypingKeys::Action::type) == int(TypingKeyRules::Action::type));
static_assert(int(TypingKeys::Action::unpin) == int(TypingKeyRules::Action::unpin));

namespace {

TypingKeyRules::Decision typingKeyDecision(
    int key, const QString &text, int modifiers, bool autoRepeat, bool detailPeek, bool islandPinned)
{
    return TypingKeyRules::press(
        { key, text, Qt::KeyboardModifiers::fromInt(modifiers), autoRepeat }, { detailPeek, islandPinned });
}

} // namespace

QVariantMap TypingKeys::press(
    int key, const QString &text, int modifiers, bool autoRepeat, bool detailPeek, bool islandPinned) const
{
    const TypingKeyRules::Decision decision
        = typingKeyDecision(key, text, modifiers, autoRepeat, detailPeek, islandPinned);
    return { { QStringLiteral("action"), int(decision.action) }, { QStringLiteral("consumed"), decision.consumed },
        { QStringLiteral("click"), decision.click }, { QStringLiteral("character"), decision.character } };
}

bool TypingKeys::consumes(
    int key, const QString &text, int modifiers, bool autoRepeat, bool detailPeek, bool islandPinned) const
{
    return typingKeyDecision(key, text, modifiers, autoRepeat, detailPeek, islandPinned).consumed;
}

bool TypingKeys::releaseEndsPeek(int key, bool autoRepeat) const
{
    return TypingKeyRules::releaseEndsPeek(key, autoRepeat);
}

} // namespace lexo
