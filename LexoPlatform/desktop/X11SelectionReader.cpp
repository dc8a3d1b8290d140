/*
 * Offers the PRIMARY selection as the text of a single, fixed element and signals when PRIMARY
 * changes hands. Reading goes through the transfer object, whose hidden window also serves to
 * watch the owner.
 */
#include "LexoPlatform/desktop/X11SelectionReader.h"

namespace lexo {

X11SelectionReader::X11SelectionReader(X11Session &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_transfer(session)
{
    // The transfer must exist by now, as its window receives the owner events.
    m_session.watchSelectionOwner(m_transfer.window(), XCB_ATOM_PRIMARY);
    m_session.addListener(this);
}

X11SelectionReader::~X11SelectionReader()
{
    m_session.removeListener(this);
}

QCoro::Task<std::optional<AccessibilityElement>> X11SelectionReader::focusedElement()
{
    co_return focusedSelection;
}

QCoro::Task<std::optional<QString>> X11SelectionReader::selectedText(AccessibilityElement element)
{
    // The fixed element is the only one with text.
    if (element != focusedSelection)
        co_return std::nullopt;
    const xcb_atom_t utf8 = m_session.atom("UTF8_STRING");
    std::optional<X11SelectionData> data = co_await m_transfer.convert(XCB_ATOM_PRIMARY, utf8, readTimeout);
    // No value means that the conversion failed or timed out.
    if (!data)
        co_return std::nullopt;
    co_return data->text();
}

QCoro::Task<std::optional<AccessibilityElement>> X11SelectionReader::parent(AccessibilityElement)
{
    co_return std::nullopt;
}

bool X11SelectionReader::enableManualAccessibility()
{
    return false;
}

bool X11SelectionReader::handleX11Event(const xcb_generic_event_t *event)
{
    // Only owner events for the transfer's window are taken; others are passed on.
    const xcb_xfixes_selection_notify_event_t *notify = m_session.selectionOwnerEvent(event, m_transfer.window());
    if (!notify)
        return false;
    Q_EMIT selectionOwnerChanged(notify->owner, notify->selection_timestamp);
    return true;
}

} // namespace lexo
