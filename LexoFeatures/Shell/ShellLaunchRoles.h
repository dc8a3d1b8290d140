#pragma once

#include <QtGlobal>

namespace lexo {

class AccountLaunching;
class CaptureLaunching;
class IdentitySessioning;
class LibraryLaunching;
class SentryService;

// The roles the main window's launch and the onboarding's finish use; built after the first frame,
// so every one of them may still be missing.
struct ShellLaunchRoles {
    LibraryLaunching *library = nullptr;
    CaptureLaunching *capture = nullptr;
    AccountLaunching *account = nullptr; // none until the account model is built
    SentryService *sentry = nullptr;
    IdentitySessioning *identity = nullptr;
};

// How many of the last turns a launch brings back onto the timeline.
inline constexpr qint64 shellTimelineRestoreLimit = 50;

} // namespace lexo
