/*
 * Turns the sign-out step into the cache's clear() and returns its task; the cache must outlive
 * this object.
 */
#include "Lexo/PracticeArchiveCacheClearer.h"

#include "LexoServices/cache/PracticeArchiveCaching.h"

namespace lexo {

PracticeArchiveCacheClearer::PracticeArchiveCacheClearer(PracticeArchiveCaching &cache)
    : m_cache(cache)
{
}

QCoro::Task<> PracticeArchiveCacheClearer::resetForSignOut()
{
    return m_cache.clear();
}

} // namespace lexo
