#pragma once

#include "Lexo/LexoMacApp.h"
#include "LexoFeatures/Accounts/AccountModel.h"
#include "LexoFeatures/Accounts/AccountViewModel.h"
#include "LexoFeatures/Accounts/CnAccountViewModel.h"
#include "LexoFeatures/Capture/CaptureView.h"
#include "LexoFeatures/Capture/CaptureViewModel.h"
#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/Practice/PracticeHost.h"
#include "LexoFeatures/Practice/listening/ListeningViewModel.h"
#include "LexoFeatures/Practice/spelling/SpellingViewModel.h"
#include "LexoFeatures/Practice/typing/PracticeViewModel.h"
#include "LexoFeatures/Shell/AppScreen.h"
#include "LexoFeatures/Shell/AppServices.h"
#include "LexoFeatures/Shell/ShellWindowController.h"

#include <QString>

namespace lexo::test {

// What a started root gives its window, reached as the window reaches it: the services it publishes
// to the shell and each registered screen's inputs by name. Reading a screen's inputs builds them as
// its page's first showing does. Before start() there is nothing: every part is null.
class AppSurface {
public:
    explicit AppSurface(const LexoMacApp &root)
        : m_root(root)
    {
    }

    [[nodiscard]] AppServices *services() const { return m_root.shell().services(); }
    [[nodiscard]] AppRouter &router() const { return *m_root.shell().router(); }
    // An input of the page of `section` by its name, as the page takes it.
    template <typename T> [[nodiscard]] T *input(AppSidebar section, const char *name) const
    {
        AppScreen *screen = services() ? services()->screen(section) : nullptr;
        return screen ? qobject_cast<T *>(screen->input(QString::fromLatin1(name))) : nullptr;
    }

    [[nodiscard]] CaptureView *captureView() const { return input<CaptureView>(AppSidebar::capture, "view"); }
    [[nodiscard]] CaptureViewModel *capture() const { return captureView() ? captureView()->viewModel() : nullptr; }
    [[nodiscard]] LibraryViewModel *library() const
    {
        return input<LibraryViewModel>(AppSidebar::library, "viewModel");
    }
    // The practice page's host, and its three drills.
    [[nodiscard]] PracticeHost *practice() const { return input<PracticeHost>(AppSidebar::practice, "host"); }
    [[nodiscard]] PracticeViewModel *typing() const { return practice() ? practice()->typing() : nullptr; }
    [[nodiscard]] SpellingViewModel *spelling() const { return practice() ? practice()->spelling() : nullptr; }
    [[nodiscard]] ListeningViewModel *listening() const { return practice() ? practice()->listening() : nullptr; }
    // The edition's account model; null before start().
    [[nodiscard]] AccountModel *account() const
    {
        if (!services())
            return nullptr;
        if (AccountViewModel *intl = services()->accountViewModel())
            return intl;
        return services()->cnAccountViewModel();
    }

private:
    const LexoMacApp &m_root;
};

} // namespace lexo::test
