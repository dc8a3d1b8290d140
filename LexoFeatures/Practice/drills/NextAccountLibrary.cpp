/*
 * Turns the library's groups-loaded changes into one `loaded` per await(), whether the load comes
 * after that call or came between the emptying and it.
 */
#include "LexoFeatures/Practice/drills/NextAccountLibrary.h"

#include "LexoFeatures/Library/LibraryStore.h"
#include "LexoFeatures/Library/LibraryViewModel.h"

namespace lexo {

NextAccountLibrary::NextAccountLibrary(LibraryViewModel &library, QObject *parent)
    : QObject(parent)
    , m_library(*library.store())
{
    connect(&m_library, &LibraryStore::groupsLoadedChanged, this, &NextAccountLibrary::groupsLoadedChanged);
}

void NextAccountLibrary::await()
{
    // Without an emptying seen, groups already loaded may be the old account's, so only a later
    // load counts.
    if (m_emptied && m_library.groupsLoaded()) {
        m_emptied = false;
        Q_EMIT loaded();
        return;
    }
    m_waiting = true;
}

void NextAccountLibrary::groupsLoadedChanged()
{
    if (!m_library.groupsLoaded()) {
        m_emptied = true;
        return;
    }
    if (!m_waiting)
        return;
    m_waiting = false;
    m_emptied = false;
    Q_EMIT loaded();
}

} // namespace lexo
