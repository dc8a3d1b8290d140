#pragma once

#include "support/MachineSkip.h"

#include <QString>

namespace lexo::test {

// Runs a keychain test against a real Secret Service without touching the user's: the test runs
// again, in a child process, inside its own D-Bus session (dbus-run-session) with a fresh
// gnome-keyring unlocked by a password made at run time. Or, for a desktop without any keyring,
// inside a session bus without one, so nothing owns the Secret Service's name unless the test itself
// takes it. Neither bus starts a service on demand (PrivateSessionBus.h).
//
//     LEXO_RUN_IN_KEYRING_SESSION();   or   LEXO_RUN_IN_SESSION_WITHOUT_SECRET_SERVICE();
//     … the test proper …
class KeyringSession {
public:
    enum class Bus { unlockedKeyring, withoutSecretService };

    struct Outcome {
        bool toolsMissing = false;
        bool passed = false;
        QString output; // the child's output, for the failure message
    };

    // True in the child that rerunCurrentTest started.
    [[nodiscard]] static bool isInside();
    // Never waits longer than `timeoutMs`: a child that hangs is killed and counts as failed.
    [[nodiscard]] static Outcome rerunCurrentTest(Bus bus = Bus::unlockedKeyring, int timeoutMs = 60000);
};

} // namespace lexo::test

// Outside the session: reruns the current test inside one and ends it with the child's verdict
// (skipped when the tools are missing). Inside: does nothing, and the test proper runs.
#define LEXO_RUN_IN_KEYRING_SESSION() LEXO_RUN_IN_SESSION_BUS(::lexo::test::KeyringSession::Bus::unlockedKeyring)
#define LEXO_RUN_IN_SESSION_WITHOUT_SECRET_SERVICE()                                                                   \
    LEXO_RUN_IN_SESSION_BUS(::lexo::test::KeyringSession::Bus::withoutSecretService)
#define LEXO_RUN_IN_SESSION_BUS(bus)                                                                                   \
    if (!::lexo::test::KeyringSession::isInside()) {                                                                   \
        const auto keyringOutcome = ::lexo::test::KeyringSession::rerunCurrentTest(bus);                               \
        if (keyringOutcome.toolsMissing)                                                                               \
            LEXO_SKIP_FOR_THIS_MACHINE() << keyringOutcome.output.toStdString();                                       \
        EXPECT_TRUE(keyringOutcome.passed) << keyringOutcome.output.toStdString();                                     \
        return;                                                                                                        \
    }
