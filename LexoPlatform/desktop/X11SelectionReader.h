#pragma once

#include "LexoPlatform/desktop/AccessibilityReading.h"
#include "LexoPlatform/desktop/X11SelectionTransfer.h"

#include <QObject>

#include <chrono>

namespace lexo {

// The selected text on X11 is the PRIMARY selection: whatever the user last selected in any client.
// It stands for the focused element's text in a tree of one node (no parents), and there is no
// switch to make an application expose more.
class X11SelectionReader final : public QObject, public AccessibilityReading, private X11EventListening {
    Q_OBJECT

public:
    static constexpr AccessibilityElement focusedSelection = 1;
    // An owner that has not answered by then has hung; the reader gives up. A busy owner on a loaded
    // desktop can take some hundred milliseconds to answer, and giving up loses the user's selection
    // to the copy fallback, so the wait is long; the event loop turns meanwhile.
    static constexpr std::chrono::milliseconds readTimeout { 1000 };

    explicit X11SelectionReader(X11Session &session, QObject *parent = nullptr);
    ~X11SelectionReader() override;

    QCoro::Task<std::optional<AccessibilityElement>> focusedElement() override;
    QCoro::Task<std::optional<QString>> selectedText(AccessibilityElement element) override;
    QCoro::Task<std::optional<AccessibilityElement>> parent(AccessibilityElement element) override;
    bool enableManualAccessibility() override;

Q_SIGNALS:
    // PRIMARY changed hands (`owner` 0: nobody holds it), at the server time `serverTime`.
    void selectionOwnerChanged(quint32 owner, quint32 serverTime);

private:
    bool handleX11Event(const xcb_generic_event_t *event) override;

    X11Session &m_session;
    X11SelectionTransfer m_transfer;
};

} // namespace lexo
