#include "LexoServices/streams/IntentSlot.h"

namespace lexo {

IntentSlot::IntentSlot(QObject *owner)
    : m_owner(owner)
{
}

IntentSlot::~IntentSlot()
{
    cancel();
}

IntentSlot::Ticket IntentSlot::begin()
{
    cancel();
    // A child of the owner, so it goes with the owner even when the slot outlives it; without an
    // owner the intent is never current.
    if (m_owner)
        m_current = new QObject(m_owner.data());
    return Ticket(m_current.data());
}

void IntentSlot::cancel()
{
    // Deleted at once, so the old ticket is no longer current and its streams stop before this
    // returns.
    delete m_current.data();
}

} // namespace lexo
