#include "Lexo/AppTray.h"
#include "Lexo/DesktopPlatform.h"
#include "Lexo/LexoMacApp.h"
#include "Lexo/SceneGraphChoice.h"
#include "Lexo/SingleInstanceGuard.h"
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoFeatures/Shell/LexoFeatures.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/UnixSignalWatcher.h"
#include "LexoServices/config/LexoConfig.h"

#include <QApplication>
#include <QIcon>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

int main(int argc, char *argv[])
{
    // The scene graph packs small images (icons, avatars) into one texture sized after the window,
    // 2048 x 1024 for the main window: 8 MiB of memory, in the process itself on a software
    // rasteriser, for a few kilobytes of icons. 512 x 512 (1 MiB) holds them all; an image that does
    // not fit gets a texture of its own, as a large one always did. The environment can still choose.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", "512");
        qputenv("QSG_ATLAS_HEIGHT", "512");
    }
    QApplication app(argc, argv);
    // A child asked for the OpenGL renderer's name (SceneGraphChoice) answers and ends.
    if (lexo::SceneGraphChoice::answersRendererQuestion(QApplication::arguments()))
        return 0;
    // Settings, caches and logs are filed under these names (~/.config/Lexo/Lexo.ini).
    QApplication::setOrganizationName(QStringLiteral("Lexo"));
    QApplication::setApplicationName(QStringLiteral("Lexo"));
    QApplication::setOrganizationDomain(QStringLiteral("fernwick.com"));
    QApplication::setDesktopFileName(QStringLiteral("com.fernwick.lexo"));

    // One copy per user, decided before configuration, keychain or network are touched.
    lexo::SingleInstanceGuard instance;
    const lexo::SingleInstanceGuard::Role role
        = instance.claim(QApplication::arguments().mid(1), lexo::SingleInstanceGuard::startupIdFromEnvironment());
    if (role == lexo::SingleInstanceGuard::Role::secondary) {
        lexo::LexoLog::notice(lexo::LexoLog::app(), u"Handed over to the running copy");
        return 0;
    }
    // Where OpenGL draws on the processor the software scene graph does, chosen before any window.
    lexo::SceneGraphChoice::apply();
    lexo::LexoFeatures::ensureResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/lexo/app/lexo.svg")));

    // A session logout or `kill` asks politely; leave through the event loop so that pending writes
    // finish.
    lexo::UnixSignalWatcher signals({ SIGTERM, SIGINT, SIGHUP });
    QObject::connect(&signals, &lexo::UnixSignalWatcher::signalReceived, &app, [](int signal) {
        lexo::LexoLog::notice(lexo::LexoLog::app(), u"Quit requested · signal %d", { signal });
        QCoreApplication::quit();
    });

    lexo::LexoFonts::install();
    // The preferences, the clock, the shared player and the singletons QML reads, over the desktop.
    const lexo::LexoConfig &config = lexo::LexoConfig::current();
    lexo::DesktopPlatform desktop(config.region());
    lexo::LexoMacApp root(
        { config.sources(), [&desktop](const QString &service) { return desktop.makeSecretStore(service); },
            std::nullopt, {} },
        desktop.platform());
    root.handleLaunchArguments(QApplication::arguments().mid(1), lexo::SingleInstanceGuard::startupIdFromEnvironment());

    lexo::AppTray tray;
    tray.install();
    QObject::connect(&tray, &lexo::AppTray::openRequested, &root, [&root] { root.reopen({}); });
    QObject::connect(
        &tray, &lexo::AppTray::floatingTranslatorRequested, &root, [&root] { root.toggleFloatingTranslator(); });
    QObject::connect(&instance, &lexo::SingleInstanceGuard::activated, &root,
        [&root](const QStringList &arguments, const QString &startupId) {
            lexo::LexoLog::notice(
                lexo::LexoLog::app(), u"Activated by another launch · arguments=%{public}d", { int(arguments.size()) });
            root.handleActivation(arguments, startupId);
        });

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    lexo::LexoIcon::installProvider(engine);
    QQuickWindow *window = root.openMainWindow(engine);
    if (!window)
        return 1;
    // Drawn by the processor (llvmpipe, the software scene graph), the backgrounds stand still.
    desktop.platform().ambientPolicy().observeRenderer(*window);
    // The start-up bench measures to this line, and reads which scene graph drew from it. Written
    // where the frame is swapped (the render thread, where there is one), not queued behind the
    // work that waits for the first frame on this thread.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &root,
        [window] {
            const bool software = window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
            lexo::LexoLog::notice(lexo::LexoLog::app(), u"First frame shown · Scene graph %{public}s",
                { software ? QStringLiteral("software") : QStringLiteral("rhi") });
        },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
    // The services come after the first frame: a keyring that takes its time must not keep the
    // window from appearing. Without a frame (a window never exposed) they come a moment later.
    const auto startServices = [&root] {
        if (root.isStarted())
            return;
        root.start();
        lexo::LexoLog::notice(lexo::LexoLog::app(), u"Services started");
    };
    QObject::connect(window, &QQuickWindow::frameSwapped, &root, startServices,
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(std::chrono::seconds(2), &root, startServices);
    return QApplication::exec();
}
