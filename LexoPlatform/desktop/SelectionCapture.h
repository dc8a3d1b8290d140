#pragma once

#include "LexoPlatform/desktop/PasteboardAccessing.h"

#include <QCoro/QCoroTask>

#include <QString>

#include <chrono>
#include <optional>

namespace lexo {

class AccessibilityReading;
class Clock;
class CopyShortcutPosting;

// Reads the text selected in the application in front: through the accessibility tree, or by
// sending the copy shortcut and reading the clipboard, which is put back afterwards. Holds no state
// between calls; every failure yields none, and every text it returns is trimmed and non-empty.
class SelectionCapture {
public:
    static constexpr int ancestorWalkDepth = 5;
    static constexpr std::chrono::milliseconds retryWait { 120 };
    static constexpr int retryCount = 2;
    // How long the copied text may take to reach the clipboard.
    static constexpr std::chrono::milliseconds copyWait { 300 };
    // A clipboard owner slower than this to hand over its contents is left alone: no copy is sent.
    static constexpr std::chrono::milliseconds snapshotBudget { 300 };

    // Without a clipboard or a copy shortcut (a desktop that offers neither), the copy fallback
    // yields none and touches nothing.
    SelectionCapture(AccessibilityReading &accessibility, PasteboardAccessing *pasteboard,
        CopyShortcutPosting *copyShortcut, Clock &clock);

    // The focused element's selected text.
    QCoro::Task<std::optional<QString>> readSelectedText();
    // The first selected text among the focused element's five nearest ancestors (not the element).
    QCoro::Task<std::optional<QString>> readSelectedTextFromAncestors();
    bool enableManualAccessibility();
    // A direct read; then, when the application in front could be asked to expose its tree, two
    // more 120 ms apart; the ancestor walk last.
    QCoro::Task<std::optional<QString>> readSelectedTextWithRetry();
    // Sends the copy shortcut and reads the copied text once the clipboard changes, within
    // `copyWait`, then writes back what the clipboard held before (also when nothing was copied).
    QCoro::Task<std::optional<QString>> copySelectionFallback();

    // Every item's types with their bytes, in order; none when the owner did not hand them all over
    // before `deadline`.
    QCoro::Task<std::optional<PasteboardSnapshot>> snapshotPasteboard(std::chrono::milliseconds deadline);
    void restorePasteboard(const PasteboardSnapshot &snapshot);

    // `text` trimmed at both ends; none when nothing is left.
    [[nodiscard]] static std::optional<QString> trimmedText(const std::optional<QString> &text);

private:
    AccessibilityReading &m_accessibility;
    PasteboardAccessing *m_pasteboard;
    CopyShortcutPosting *m_copyShortcut;
    Clock &m_clock;
};

} // namespace lexo
