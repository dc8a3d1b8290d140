#include "LexoDesignSystem/LexoFonts.h"
#include "LexoDesignSystem/LexoIcon.h"
#include "LexoDesignSystem/LexoMotion.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/SystemAccessibilitySettings.h"
#include "LexoPlatform/UnixSignalWatcher.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Lexo"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("fernwick.com"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.fernwick.lexo"));

    // A session logout or `kill` asks politely; leave through the event loop so that pending writes
    // finish.
    lexo::UnixSignalWatcher signals({ SIGTERM, SIGINT, SIGHUP });
    QObject::connect(&signals, &lexo::UnixSignalWatcher::signalReceived, &app, [](int signal) {
        lexo::LexoLog::notice(lexo::LexoLog::app(), u"Quit requested · signal %d", { signal });
        QCoreApplication::quit();
    });

    lexo::LexoFonts::install();
    lexo::SystemAccessibilitySettings accessibility;
    lexo::LexoMotion motion(accessibility);
    lexo::LexoMotion::install(&motion);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    lexo::LexoIcon::installProvider(engine);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [](QObject *object, const QUrl &) {
        if (auto *window = qobject_cast<QQuickWindow *>(object))
            lexo::LexoLog::notice(lexo::LexoLog::app(), u"Main window shown · title=%{public}s", { window->title() });
    });
    engine.load(QUrl(QStringLiteral("qrc:/Lexo/App/qml/Main.qml")));
    return QGuiApplication::exec();
}
