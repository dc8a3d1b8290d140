#pragma once

#include "LexoPlatform/Clock.h"
#include "LexoPlatform/desktop/AccessibilityReading.h"
#include "LexoPlatform/desktop/CopyShortcutPosting.h"
#include "LexoPlatform/desktop/PasteboardAccessing.h"

#include <QMap>

#include <chrono>
#include <functional>
#include <optional>

namespace lexo::test {

// An accessibility tree written by the test: each element's parent and selected text (absent: the
// attribute reads as an error). Elements listed in `readableAfterEnable` expose their text only once
// manual accessibility was switched on and `readsUntilReadable` more reads of them happened.
class FakeAccessibilityReading final : public AccessibilityReading {
public:
    struct Node {
        std::optional<AccessibilityElement> parent;
        std::optional<QString> selectedText;
    };

    std::optional<AccessibilityElement> focused;
    QMap<AccessibilityElement, Node> nodes;
    bool manualAccessibilityResult = false;
    QMap<AccessibilityElement, int> readsUntilReadable;

    int focusedReads = 0;
    int manualAccessibilityCalls = 0;
    QList<AccessibilityElement> selectedTextReads;

    QCoro::Task<std::optional<AccessibilityElement>> focusedElement() override
    {
        ++focusedReads;
        co_return focused;
    }
    QCoro::Task<std::optional<QString>> selectedText(AccessibilityElement element) override
    {
        selectedTextReads.append(element);
        if (readsUntilReadable.contains(element)) {
            if (!m_enabled || readsUntilReadable[element]-- > 0)
                co_return std::nullopt;
        }
        co_return nodes.value(element).selectedText;
    }
    QCoro::Task<std::optional<AccessibilityElement>> parent(AccessibilityElement element) override
    {
        co_return nodes.value(element).parent;
    }
    bool enableManualAccessibility() override
    {
        ++manualAccessibilityCalls;
        m_enabled = m_enabled || manualAccessibilityResult;
        return manualAccessibilityResult;
    }

private:
    bool m_enabled = false;
};

// A clipboard held in memory. Reading one type's bytes can take `dataDelay` on `clock`; the plain
// text is the "text/plain" type of the first item that has one.
class FakePasteboard final : public PasteboardAccessing {
public:
    explicit FakePasteboard(Clock &clock)
        : m_clock(clock)
    {
    }

    PasteboardSnapshot items;
    qint64 count = 0;
    std::chrono::milliseconds dataDelay { 0 };
    int clears = 0;
    int writes = 0;

    // Replaces the contents, as another application's copy does.
    void setItems(const PasteboardSnapshot &next)
    {
        items = next;
        ++count;
        Q_EMIT changed();
    }

    [[nodiscard]] qint64 changeCount() const override { return count; }
    QCoro::Task<QList<QStringList>> itemTypes() override
    {
        QList<QStringList> types;
        for (const PasteboardItem &item : items)
            types.append(item.keys());
        co_return types;
    }
    QCoro::Task<std::optional<QByteArray>> data(int item, QString type) override
    {
        if (dataDelay.count() > 0)
            co_await m_clock.sleepFor(dataDelay);
        if (item >= items.size() || !items.at(item).contains(type))
            co_return std::nullopt;
        co_return items.at(item).value(type);
    }
    QCoro::Task<std::optional<QString>> plainText() override
    {
        for (const PasteboardItem &item : items) {
            if (item.contains(QStringLiteral("text/plain")))
                co_return QString::fromUtf8(item.value(QStringLiteral("text/plain")));
        }
        co_return std::nullopt;
    }
    void clearContents() override
    {
        ++clears;
        setItems({});
    }
    void writeItems(const PasteboardSnapshot &next) override
    {
        ++writes;
        setItems(next);
    }

private:
    Clock &m_clock;
};

// The copy shortcut: `onPost` plays the application in front answering it.
class FakeCopyShortcut final : public CopyShortcutPosting {
public:
    bool ready = true;
    int posts = 0;
    std::function<void()> onPost;

    QCoro::Task<bool> readyToCopy() override { co_return ready; }
    void postCopyShortcut() override
    {
        ++posts;
        if (onPost)
            onPost();
    }
};

} // namespace lexo::test
