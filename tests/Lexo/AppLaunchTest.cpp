#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(AppLaunch, OpensTheMainWindowAndQuitsCleanlyOnRequest)
{
    QTemporaryDir home;
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(LEXO_APP_PATH), {});
    ASSERT_TRUE(app.waitForStarted(5000));

    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    while (!output.contains("Main window shown · title=Lexo") && timer.elapsed() < 20000
        && app.state() == QProcess::Running) {
        app.waitForReadyRead(100);
        output += app.readAll();
    }
    ASSERT_TRUE(output.contains("Main window shown · title=Lexo")) << output.toStdString();

    app.terminate(); // SIGTERM, as a session logout sends
    ASSERT_TRUE(app.waitForFinished(10000));
    output += app.readAll();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(app.exitCode(), 0) << output.toStdString();
}

} // namespace
