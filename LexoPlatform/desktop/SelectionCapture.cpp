/*
 * Finds the selected text in two independent ways. The accessibility reads go from the focused
 * element to its ancestors, with waits between retries. The copy fallback saves the clipboard,
 * sends the copy keys, waits for the change count to move, reads the text and restores what was
 * saved. The steps are coroutines, so the objects passed to the constructor must outlive any read
 * in progress.
 */
#include "LexoPlatform/desktop/SelectionCapture.h"

#include "LexoPlatform/Clock.h"
#include "LexoPlatform/SignalOrDeadline.h"
#include "LexoPlatform/desktop/AccessibilityReading.h"
#include "LexoPlatform/desktop/CopyShortcutPosting.h"

namespace lexo {

SelectionCapture::SelectionCapture(AccessibilityReading &accessibility, PasteboardAccessing *pasteboard,
    CopyShortcutPosting *copyShortcut, Clock &clock)
    : m_accessibility(accessibility)
    , m_pasteboard(pasteboard)
    , m_copyShortcut(copyShortcut)
    , m_clock(clock)
{
}

std::optional<QString> SelectionCapture::trimmedText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QCoro::Task<std::optional<QString>> SelectionCapture::readSelectedText()
{
    const std::optional<AccessibilityElement> focused = co_await m_accessibility.focusedElement();
    if (!focused)
        co_return std::nullopt;
    const std::optional<QString> text = co_await m_accessibility.selectedText(*focused);
    co_return trimmedText(text);
}

QCoro::Task<std::optional<QString>> SelectionCapture::readSelectedTextFromAncestors()
{
    std::optional<AccessibilityElement> current = co_await m_accessibility.focusedElement();
    if (!current)
        co_return std::nullopt;
    // Bounds the walk, so a deep tree costs at most five steps up.
    for (int level = 0; level < ancestorWalkDepth; ++level) {
        const std::optional<AccessibilityElement> parent = co_await m_accessibility.parent(*current);
        if (!parent)
            co_return std::nullopt;
        const std::optional<QString> text = trimmedText(co_await m_accessibility.selectedText(*parent));
        if (text)
            co_return text;
        current = parent;
    }
    co_return std::nullopt;
}

bool SelectionCapture::enableManualAccessibility()
{
    return m_accessibility.enableManualAccessibility();
}

QCoro::Task<std::optional<QString>> SelectionCapture::readSelectedTextWithRetry()
{
    std::optional<QString> text = co_await readSelectedText();
    if (text)
        co_return text;
    if (enableManualAccessibility()) {
        // Adds at most two waits of 120 ms, 240 ms in all, besides the reads themselves.
        for (int attempt = 0; attempt < retryCount; ++attempt) {
            co_await m_clock.sleepFor(retryWait);
            text = co_await readSelectedText();
            if (text)
                co_return text;
        }
    }
    co_return co_await readSelectedTextFromAncestors();
}

// The deadline is a point on m_clock, not a duration, and it is checked after each await; an
// answer that comes exactly on it still counts. The clipboard must not be null here.
QCoro::Task<std::optional<PasteboardSnapshot>> SelectionCapture::snapshotPasteboard(std::chrono::milliseconds deadline)
{
    const QList<QStringList> items = co_await m_pasteboard->itemTypes();
    if (m_clock.now() > deadline)
        co_return std::nullopt;
    PasteboardSnapshot snapshot;
    snapshot.reserve(items.size());
    for (int item = 0; item < items.size(); ++item) {
        PasteboardItem entry;
        for (const QString &type : items.at(item)) {
            const std::optional<QByteArray> bytes = co_await m_pasteboard->data(item, type);
            if (m_clock.now() > deadline)
                co_return std::nullopt;
            // A type without bytes is left out, but its item stays, so the items keep their number
            // and order.
            if (bytes)
                entry.insert(type, *bytes);
        }
        snapshot.append(entry);
    }
    co_return snapshot;
}

void SelectionCapture::restorePasteboard(const PasteboardSnapshot &snapshot)
{
    m_pasteboard->clearContents();
    // An empty snapshot leaves the clipboard cleared, as it was found.
    if (!snapshot.isEmpty())
        m_pasteboard->writeItems(snapshot);
}

QCoro::Task<std::optional<QString>> SelectionCapture::copySelectionFallback()
{
    if (!m_pasteboard || !m_copyShortcut)
        co_return std::nullopt;
    // The keys of the shortcut that started this are let go first: a copy sent while Alt is held
    // reaches the application as Ctrl+Alt+C.
    if (!co_await m_copyShortcut->readyToCopy())
        co_return std::nullopt;
    // Saved before the keys are sent: contents that cannot be saved in time could not be put back,
    // so no copy is made.
    const std::optional<PasteboardSnapshot> snapshot = co_await snapshotPasteboard(m_clock.now() + snapshotBudget);
    if (!snapshot)
        co_return std::nullopt;
    // Counted after the snapshot, so that changes during its waits are not taken for the copy.
    const qint64 changeCount = m_pasteboard->changeCount();
    m_copyShortcut->postCopyShortcut();

    // The owner's change is heard in a later event-loop turn; a copy answered at once is already
    // counted.
    const std::chrono::milliseconds deadline = m_clock.now() + copyWait;
    // The count decides, not the wake-up, and the deadline is fixed, so repeated wake-ups do not
    // lengthen the wait.
    while (m_pasteboard->changeCount() == changeCount && m_clock.now() < deadline)
        co_await signalOrDeadline(m_clock, deadline, m_pasteboard, &PasteboardAccessing::changed);
    std::optional<QString> text;
    // Without a change the clipboard still holds the old contents, which must not pass for the
    // selection.
    if (m_pasteboard->changeCount() != changeCount)
        text = trimmedText(co_await m_pasteboard->plainText());
    // Comes after the text is read, since it overwrites the copy.
    restorePasteboard(*snapshot);
    co_return text;
}

} // namespace lexo
