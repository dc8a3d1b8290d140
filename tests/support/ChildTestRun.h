#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace lexo::test {

// The current test run again in a child process of the same executable, in an environment of its
// own, and what came of it. A child that does not end in the time allowed is killed.
struct ChildTestRun {
    bool finished = false; // the child ended in the time allowed
    int exitCode = -1; // -1 for a child that crashed
    QString output; // both of the child's channels

    // The one test ran in the child and passed.
    [[nodiscard]] bool passed() const;

    // Runs the current test alone in a child: `program` with `arguments`, then this executable and
    // the test's filter as its last two arguments (a program that prepares the child's world and
    // then runs the test), or the executable itself when `program` is empty.
    [[nodiscard]] static ChildTestRun run(
        const QProcessEnvironment &environment, int timeoutMs, const QString &program = {}, QStringList arguments = {});
};

} // namespace lexo::test
