/*
 * Starts the child, waits for it and records how it ended, which passed() then judges as a whole.
 * The filter that picks the child's test is built from the test now running, so run() must be
 * called from inside a test.
 */
#include "ChildTestRun.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace lexo::test {

bool ChildTestRun::passed() const
{
    // A filter that matches nothing also exits with 0 but reports 0 tests, so the count is checked
    // too.
    return finished && exitCode == 0 && output.contains(QStringLiteral("[  PASSED  ] 1 test"));
}

ChildTestRun ChildTestRun::run(
    const QProcessEnvironment &environment, int timeoutMs, const QString &program, QStringList arguments)
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter
        = QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name());
    const QString executable = QCoreApplication::applicationFilePath();
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (program.isEmpty()) {
        child.start(executable, { QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_color=no") });
    } else {
        arguments << executable << filter;
        child.start(program, arguments);
    }
    ChildTestRun run;
    // Also false when the program could not be started; finished then stays false and exitCode -1.
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished(5000);
        run.output = QString::fromUtf8(child.readAll());
        return run;
    }
    run.finished = true;
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.output = QString::fromUtf8(child.readAll());
    return run;
}

} // namespace lexo::test
