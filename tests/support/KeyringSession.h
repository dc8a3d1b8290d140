#pragma once

#include <QString>

namespace lexo::test {

// Runs a keychain test against a real Secret Service without touching the user's: the test runs
// again, in a child process, inside its own D-Bus session (dbus-run-session) with a fresh
// gnome-keyring unlocked by a password made at run time.
//
//     if (!KeyringSession::isInside()) {
//         const auto outcome = KeyringSession::rerunCurrentTest();
//         if (outcome.toolsMissing) GTEST_SKIP() << outcome.output.toStdString();
//         EXPECT_TRUE(outcome.passed) << outcome.output.toStdString();
//         return;
//     }
//     … the test proper …
class KeyringSession {
public:
    struct Outcome {
        bool toolsMissing = false;
        bool passed = false;
        QString output;  // the child's output, for the failure message
    };

    // True in the child that rerunCurrentTest started.
    [[nodiscard]] static bool isInside();
    // Never waits longer than `timeoutMs`: a child that hangs is killed and counts as failed.
    [[nodiscard]] static Outcome rerunCurrentTest(int timeoutMs = 60000);
};

}  // namespace lexo::test
