#pragma once

#include "LexoFeatures/Shell/LibraryLaunching.h"
#include "domain/library/LibraryGroupResponse.h"

#include <QList>
#include <QPointer>

#include <memory>

namespace lexo {

class LibraryApiClienting;
class SyncEngine;

// The account's groups from the server, for the launch tasks, until the app-wide library model takes
// its place: loads and refreshes the group list, keeps a selection, and starts the live sync engine.
class LibraryGroupsLoader final : public LibraryLaunching {
public:
    LibraryGroupsLoader(LibraryApiClienting &api, SyncEngine &syncEngine);
    ~LibraryGroupsLoader() override;

    QCoro::Task<> loadGroups(bool force) override;
    QCoro::Task<> refreshGroups() override;
    void ensureSelection(std::optional<QString> preferredID) override;
    [[nodiscard]] std::optional<QString> selectedGroupID() const override { return m_selectedGroupID; }
    QCoro::Task<> loadWords(QString groupID, bool force) override;
    void startLiveSync() override;
    QCoro::Task<> reset() override;
    void setPendingShareSlug(QString slug) override { m_pendingShareSlug = std::move(slug); }

    [[nodiscard]] const QList<LibraryGroupResponse> &groups() const { return m_groups; }
    [[nodiscard]] const std::optional<QString> &pendingShareSlug() const { return m_pendingShareSlug; }

private:
    LibraryApiClienting &m_api;
    SyncEngine &m_syncEngine;
    QList<LibraryGroupResponse> m_groups;
    bool m_loaded = false;
    bool m_liveSyncStarted = false;
    std::optional<QString> m_selectedGroupID;
    std::optional<QString> m_pendingShareSlug;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace lexo
