/*
 * Holds a fetched group list, a loaded flag and a selected id that the methods share. loadGroups
 * goes through refreshGroups, which replaces the list only after a successful fetch.
 * ensureSelection picks from that list, so it belongs after loading; reset clears all three.
 */
#include "Lexo/LibraryGroupsLoader.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoServices/library/LibraryApiClienting.h"
#include "LexoServices/sync/SyncEngine.h"
#include "domain/errors/ErrorDescription.h"

namespace lexo {

LibraryGroupsLoader::LibraryGroupsLoader(LibraryApiClienting &api, SyncEngine &syncEngine)
    : m_api(api)
    , m_syncEngine(syncEngine)
{
}

LibraryGroupsLoader::~LibraryGroupsLoader()
{
    *m_alive = false;
}

QCoro::Task<> LibraryGroupsLoader::loadGroups(bool force)
{
    if (m_loaded && !force)
        co_return;
    QCoro::Task<> refreshing = refreshGroups();
    co_await std::move(refreshing);
}

QCoro::Task<> LibraryGroupsLoader::refreshGroups()
{
    // The loader can be destroyed while the fetch is suspended. m_alive goes with it, so the check
    // after the await stops the code before it touches a member.
    const std::weak_ptr<bool> alive = m_alive;
    try {
        QCoro::Task<QList<LibraryGroupResponse>> fetching = m_api.fetchGroups(std::nullopt);
        QList<LibraryGroupResponse> groups = co_await std::move(fetching);
        if (alive.expired())
            co_return;
        m_groups = std::move(groups);
        m_loaded = true;
    } catch (const std::exception &error) {
        // A failed fetch leaves the list and m_loaded as they were, so after a failed first load
        // loadGroups(false) asks again.
        LexoLog::warning(LexoLog::sync(), u"Library groups not loaded · %{public}s", { errorDescription(error) });
    }
}

void LibraryGroupsLoader::ensureSelection(std::optional<QString> preferredID)
{
    // With groups A and B, a selected B stays; a selected X gives way to the preferred id if
    // listed, else to A. An empty list clears the selection.
    const auto has = [this](const QString &id) {
        return std::any_of(
            m_groups.begin(), m_groups.end(), [&id](const LibraryGroupResponse &g) { return g.id == id; });
    };
    if (m_selectedGroupID && has(*m_selectedGroupID))
        return;
    if (preferredID && has(*preferredID)) {
        m_selectedGroupID = preferredID;
        return;
    }
    m_selectedGroupID = m_groups.isEmpty() ? std::nullopt : std::optional<QString>(m_groups.first().id);
}

QCoro::Task<> LibraryGroupsLoader::loadWords(QString groupID, bool force)
{
    Q_UNUSED(groupID)
    Q_UNUSED(force)
    // Words are the library model's; nothing on screen needs them before it arrives.
    co_return;
}

void LibraryGroupsLoader::startLiveSync()
{
    if (m_liveSyncStarted)
        return;
    m_liveSyncStarted = true;
    m_syncEngine.start();
}

QCoro::Task<> LibraryGroupsLoader::reset()
{
    m_groups.clear();
    m_loaded = false;
    m_selectedGroupID.reset();
    co_return;
}

} // namespace lexo
