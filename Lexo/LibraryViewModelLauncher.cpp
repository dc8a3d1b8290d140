/*
 * Forwards the launch interface to one LibraryViewModel, held by reference, so the model must
 * outlive this object. The methods are no coroutines themselves: they hand the model's own task to
 * the caller, who awaits it.
 */
#include "Lexo/LibraryViewModelLauncher.h"

#include "LexoFeatures/Library/LibraryViewModel.h"

namespace lexo {

LibraryViewModelLauncher::LibraryViewModelLauncher(LibraryViewModel &model)
    : m_model(model)
{
}

QCoro::Task<> LibraryViewModelLauncher::loadGroups(bool force)
{
    return m_model.loadGroups(force);
}

QCoro::Task<> LibraryViewModelLauncher::refreshGroups()
{
    return m_model.refreshGroups();
}

void LibraryViewModelLauncher::ensureSelection(std::optional<QString> preferredID)
{
    m_model.ensureSelection(preferredID);
}

std::optional<QString> LibraryViewModelLauncher::selectedGroupID() const
{
    return m_model.selectedGroupID();
}

QCoro::Task<> LibraryViewModelLauncher::loadWords(QString groupID, bool force)
{
    // Words come from the model's store, not from the model itself.
    return m_model.store()->loadWords(std::move(groupID), force);
}

void LibraryViewModelLauncher::startLiveSync()
{
    m_model.startLiveSync();
}

QCoro::Task<> LibraryViewModelLauncher::resetForSignOut()
{
    // Sign-out maps to the model's reset().
    return m_model.reset();
}

void LibraryViewModelLauncher::setPendingShareSlug(QString slug)
{
    m_model.setPendingShareSlug(std::optional<QString>(std::move(slug)));
}

} // namespace lexo
