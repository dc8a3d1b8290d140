#pragma once

#include "LexoFeatures/Shell/LibraryLaunching.h"

namespace lexo {

class LibraryViewModel;

// The app-wide library model as the launch tasks, the window launch, share links and the sign-out
// clean-up see it.
class LibraryViewModelLauncher final : public LibraryLaunching {
public:
    explicit LibraryViewModelLauncher(LibraryViewModel &model);

    QCoro::Task<> loadGroups(bool force) override;
    QCoro::Task<> refreshGroups() override;
    void ensureSelection(std::optional<QString> preferredID) override;
    [[nodiscard]] std::optional<QString> selectedGroupID() const override;
    QCoro::Task<> loadWords(QString groupID, bool force) override;
    void startLiveSync() override;
    QCoro::Task<> resetForSignOut() override;
    void setPendingShareSlug(QString slug) override;

private:
    LibraryViewModel &m_model;
};

} // namespace lexo
