// Shared main of every test executable: a QGuiApplication on the offscreen platform, with the
// user's configuration, data, cache and runtime folders redirected into a private temporary folder.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/lexo-test-home-XXXXXX"));
    const QByteArray root = home.path().toUtf8();
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    // The system voice never reaches the user's speech-dispatcher, nor starts one: a test that speaks
    // through one starts its own (support/SpeechDispatcherDaemon.h).
    qunsetenv("SPEECHD_ADDRESS");
    QDir().mkpath(home.path() + QStringLiteral("/config/speech-dispatcher"));
    {
        QFile speechDispatcherConfig(home.path() + QStringLiteral("/config/speech-dispatcher/speechd.conf"));
        if (speechDispatcherConfig.open(QIODevice::WriteOnly))
            speechDispatcherConfig.write("DisableAutoSpawn\n");
    }

    // Test data lives in the source tree (ctest passes only the first of its environment variables).
    if (qEnvironmentVariableIsEmpty("LEXO_SOURCE_DIR"))
        qputenv("LEXO_SOURCE_DIR", LEXO_SOURCE_TREE);

    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("LexoTests"));
    QCoreApplication::setApplicationName(QStringLiteral("lexo-tests"));
    return RUN_ALL_TESTS();
}
