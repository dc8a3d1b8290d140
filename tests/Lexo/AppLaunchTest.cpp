/*
 * Runs the built application as a child process and judges it from outside: by the text it prints,
 * the requests that reach a loopback server and the way it exits. Each test makes the server, the
 * emulator and a temporary home first, because the child's environment is built from them and they
 * must outlive it. Tests then wait for a printed line or a number of requests before they assert,
 * as the child runs at its own pace. Processes built over one home share their folders, which the
 * handover and restart tests depend on.
 */
#include "LexoPlatform/desktop/HotKeyNames.h"
#include "emulator/BackendEmulator.h"
#include "support/KeyringSession.h"
#include "support/LoopbackServer.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace lexo {
namespace {

using namespace test;

// The application as a child process with private folders, talking to the loopback backend.
class AppProcess {
public:
    AppProcess(const QTemporaryDir &home, const LoopbackServer &server, const QString &region = QStringLiteral("intl"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the window open on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        // The home itself serves here: QTemporaryDir has already created it for its owner alone,
        // as a runtime folder must be.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        const QString base = server.baseUrl().toString();
        env.insert(QStringLiteral("LEXO_API_BASE_URL"), base);
        env.insert(QStringLiteral("LEXO_IDENTITY_TOOLKIT_URL"), base + QStringLiteral("/identitytoolkit/v1/"));
        env.insert(QStringLiteral("LEXO_SECURE_TOKEN_URL"), base + QStringLiteral("/securetoken/v1/"));
        env.insert(QStringLiteral("LEXO_REGION"), region);
        // The child's environment starts as a copy of the caller's, so values set on the
        // developer's machine would otherwise reach it.
        env.remove(QStringLiteral("LEXO_SENTRY_DSN"));
        env.remove(QStringLiteral("LEXO_APPCAST_URL"));
        m_process.setProcessEnvironment(env);
        // readAll() reads standard output only; merging brings in what is logged to standard error
        // too.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
    }

    bool start(const QStringList &arguments = {})
    {
        m_process.start(QStringLiteral(LEXO_APP_PATH), arguments);
        return m_process.waitForStarted(5000);
    }

    // Reads output until it holds `text` (true) or the process ends or 20 s pass.
    bool waitForOutput(const QByteArray &text, int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        // The whole output is searched, so text split over two reads is found, and text printed
        // before the call satisfies it at once. To wait for a repeat of a line, use
        // waitForOccurrences.
        while (!m_output.contains(text) && timer.elapsed() < timeoutMs && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(100);
            m_output += m_process.readAll();
        }
        // The process may print its last lines and end within one turn of the loop; this read
        // still collects them.
        m_output += m_process.readAll();
        return m_output.contains(text);
    }

    // Reads output until `text` occurs `count` times in it (true) or the process ends or 20 s pass.
    bool waitForOccurrences(const QByteArray &text, qsizetype count, int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        // `count` is a total since the process started, not since the last call: a caller waiting
        // for one more line passes 1, then 2.
        while (m_output.count(text) < count && timer.elapsed() < timeoutMs && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(100);
            m_output += m_process.readAll();
        }
        m_output += m_process.readAll();
        return m_output.count(text) >= count;
    }

    // True says only that the process ended within the wait, even by a crash, so callers check the
    // exit status themselves. A process already known to have ended gives false, since there is
    // nothing left to wait for.
    bool terminate()
    {
        m_process.terminate(); // SIGTERM, as a session logout sends
        // Generous: a Debug build on a loaded machine takes seconds to wind down; one that never
        // ends still fails.
        const bool finished = m_process.waitForFinished(30000);
        m_output += m_process.readAll();
        return finished;
    }

    // Output read directly through this reference is lost to m_output and to the waits that search
    // it.
    QProcess &process() { return m_process; }
    [[nodiscard]] QProcessEnvironment environment() const { return m_process.processEnvironment(); }
    [[nodiscard]] std::string output() const { return m_output.toStdString(); }

private:
    // Destroying a QProcess kills a child that still runs, so a test that stops at a failed ASSERT
    // leaves no application behind.
    QProcess m_process;
    QByteArray m_output;
};

// Counts exact path matches since the server started, so the numbers add up over several launches
// in one test.
int requestsTo(const LoopbackServer &server, const QByteArray &path)
{
    int count = 0;
    for (const auto &request : server.requests())
        count += request.path == path ? 1 : 0;
    return count;
}

TEST(AppLaunch, OpensTheWindowSignsInRegistersAndOpensLiveSyncThenQuitsCleanly)
{
    LoopbackServer server;
    BackendEmulator backend(server);
    QTemporaryDir home;
    AppProcess app(home, server);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForOutput("Main window shown · title=Lexo")) << app.output();
    ASSERT_TRUE(server.waitForHeldStreams(1, 20000)) << app.output();
    // Waited for apart from the stream, as the two need not arrive in a fixed order.
    ASSERT_TRUE(server.waitFor([&] { return requestsTo(server, "/api/auth/sync-user") >= 2; }, 20000));

    // Exactly one sign-up, because a second would mean a second account; reads that may be
    // repeated are checked with a lower bound instead.
    EXPECT_EQ(requestsTo(server, "/identitytoolkit/v1/accounts:signUp"), 1);
    EXPECT_GE(requestsTo(server, "/api/user/settings"), 1);
    EXPECT_GE(requestsTo(server, "/api/vocabulary/favorites/groups"), 1);
    EXPECT_EQ(requestsTo(server, "/api/events/stream"), 1);
    for (const auto &request : server.requests()) {
        if (request.path == "/api/auth/sync-user") {
            EXPECT_EQ(backend.accountOf(request), QStringLiteral("anon-uid-1"));
        }
    }

    ASSERT_TRUE(app.terminate());
    // A process killed by an unhandled SIGTERM is reported as CrashExit, so NormalExit shows that
    // the application caught the signal and wound down. The exit code has meaning only then.
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit) << app.output();
    EXPECT_EQ(app.process().exitCode(), 0) << app.output();
}

TEST(AppLaunch, ASecondLaunchHandsOverAndExitsXcb)
{
    LoopbackServer server;
    BackendEmulator backend(server);
    QTemporaryDir home;
    AppProcess first(home, server);
    ASSERT_TRUE(first.start());
    // The first copy must be up before the second starts, or there might be nothing to hand over
    // to.
    ASSERT_TRUE(first.waitForOutput("Main window shown · title=Lexo")) << first.output();

    AppProcess second(home, server);
    ASSERT_TRUE(second.start({ QStringLiteral("lexo://share/abcdEFGH1234") }));
    // No signal is sent here: the second copy has to end by itself.
    ASSERT_TRUE(second.process().waitForFinished(30000)) << second.output();
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    // The link is the one argument passed to the second launch, hence `arguments=1`.
    EXPECT_TRUE(first.waitForOutput("Activated by another launch · arguments=1")) << first.output();
    ASSERT_TRUE(first.terminate());
}

// The command the shortcut settings give to bind in the desktop, run by a shell that knows nothing
// of the build folder (as a desktop's shortcut runs it), reaches the running copy; a folder whose
// name a shell would split or expand is quoted.
TEST(AppLaunch, TheCopiedShortcutCommandReachesTheRunningCopyFromAnyShell)
{
    LoopbackServer server;
    BackendEmulator backend(server);
    QTemporaryDir home;
    AppProcess first(home, server);
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(first.waitForOutput("Main window shown · title=Lexo")) << first.output();

    // The space would split the path, the apostrophe would open a quoted string and `$HOME` would
    // be expanded if the command left the path unquoted.
    const QString oddFolder = home.filePath(QStringLiteral("Li's Lexo $HOME build"));
    ASSERT_TRUE(QDir().mkpath(oddFolder));
    const QString linked = oddFolder + QStringLiteral("/lexo");
    // A link is enough to run the same program under the odd path.
    ASSERT_TRUE(QFile::link(QStringLiteral(LEXO_APP_PATH), linked));
    const QString programs[] = { QStringLiteral(LEXO_APP_PATH), linked };
    int handed = 0;
    for (const QString &program : programs) {
        const QString command = HotKeyNames::command(HotKeyNames::toggleFloatingTranslator, program);
        QProcess shell;
        // The first copy's environment carries the private folders, so the shell's launch meets
        // that copy and not one on the developer's desktop. Only PATH is cut down, so the command
        // can't lean on the caller's search path.
        QProcessEnvironment environment = first.environment();
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        shell.setProcessEnvironment(environment);
        shell.setProcessChannelMode(QProcess::MergedChannels);
        shell.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), command });
        ASSERT_TRUE(shell.waitForFinished(20000)) << command.toStdString();
        const QByteArray said = shell.readAll();
        EXPECT_EQ(shell.exitCode(), 0) << command.toStdString() << "\n" << said.toStdString();
        EXPECT_TRUE(said.contains("Handed over to the running copy")) << said.toStdString();
        ++handed;
        // The log keeps the first handover's line, so the second program must bring the total to
        // 2.
        EXPECT_TRUE(first.waitForOccurrences("Activated by another launch · arguments=1", handed)) << first.output();
    }
    ASSERT_TRUE(first.terminate());
}

TEST(AppLaunch, ARestartReusesTheStoredSessionAndSignsUpNoOne)
{
    LEXO_RUN_IN_KEYRING_SESSION();
    LoopbackServer server;
    BackendEmulator backend(server);
    QTemporaryDir home;
    for (int launch = 0; launch < 2; ++launch) {
        // Made inside the loop, so the first process is gone before the next one starts over the
        // same home.
        AppProcess app(home, server);
        ASSERT_TRUE(app.start());
        ASSERT_TRUE(server.waitForHeldStreams(launch + 1, 20000)) << app.output();
        // The server outlives both launches and each is expected to sync at least twice: the total
        // must reach 2 in the first turn and 4 in the second.
        ASSERT_TRUE(
            server.waitFor([&] { return requestsTo(server, "/api/auth/sync-user") >= 2 * (launch + 1); }, 20000))
            << app.output();
        ASSERT_TRUE(app.terminate());
    }
    // Checked after both launches: a second launch that lost the session would make this 2.
    EXPECT_EQ(requestsTo(server, "/identitytoolkit/v1/accounts:signUp"), 1);
}

// The settings file the application made for itself under the private config folder.
QString appSettingsFile(const QTemporaryDir &home)
{
    // Takes the first match at any depth, in no set order, and gives an empty string when there is
    // none.
    QDirIterator files(home.filePath(QStringLiteral("config")), { QStringLiteral("*.ini"), QStringLiteral("*.conf") },
        QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

TEST(AppLaunch, AChinaLaunchAfterOnboardingGetsAnAnonymousSessionSettingsGroupsAndOneEventStream)
{
    LEXO_RUN_IN_KEYRING_SESSION(); // the China session lives in the keychain only
    LoopbackServer server;
    BackendEmulator backend(server);
    QTemporaryDir home;
    {
        // A first start writes the settings file; onboarding is then marked done as its sheet would.
        AppProcess first(home, server, QStringLiteral("cn"));
        ASSERT_TRUE(first.start());
        // Waits for the services, not the window, as this launch is only needed for its settings
        // file.
        ASSERT_TRUE(first.waitForOutput("Services started")) << first.output();
        ASSERT_TRUE(first.terminate());
    }
    EXPECT_EQ(requestsTo(server, "/api/auth/cn/anonymous"), 0); // no session before onboarding
    const QString settingsFile = appSettingsFile(home);
    ASSERT_FALSE(settingsFile.isEmpty());
    {
        // The inner scope matters: QSettings writes pending values at the latest when destroyed,
        // so the file is complete before the next launch reads it.
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("lexo.onboarding.completed.v1"), true);
        settings.setValue(QStringLiteral("lexo.consent.ai.v1"), true);
    }

    AppProcess app(home, server, QStringLiteral("cn"));
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(server.waitForHeldStreams(1, 20000)) << app.output();
    // The launch before made none, so this one request belongs to the launch after onboarding.
    EXPECT_EQ(requestsTo(server, "/api/auth/cn/anonymous"), 1);
    EXPECT_GE(requestsTo(server, "/api/user/settings"), 1);
    EXPECT_GE(requestsTo(server, "/api/vocabulary/favorites/groups"), 1);
    EXPECT_EQ(requestsTo(server, "/api/events/stream"), 1);
    // The China edition must not use the sync call that the other edition's launches wait for.
    EXPECT_EQ(requestsTo(server, "/api/auth/sync-user"), 0);
    ASSERT_TRUE(app.terminate());
    EXPECT_EQ(app.process().exitCode(), 0) << app.output();
}

} // namespace
} // namespace lexo
