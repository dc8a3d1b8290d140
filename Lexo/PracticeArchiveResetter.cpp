/*
 * Turns the sign-out step into the store's reset() and returns its task; the store must outlive
 * this object.
 */
#include "Lexo/PracticeArchiveResetter.h"

#include "LexoFeatures/Practice/PracticeArchiveStore.h"

namespace lexo {

PracticeArchiveResetter::PracticeArchiveResetter(PracticeArchiveStore &store)
    : m_store(store)
{
}

QCoro::Task<> PracticeArchiveResetter::resetForSignOut()
{
    return m_store.reset();
}

} // namespace lexo
