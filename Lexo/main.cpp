#include "LexoPlatform/UnixSignalWatcher.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcStartup, "lexo.app", QtInfoMsg)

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
        qCInfo(lcStartup) << "Quit requested · signal" << signal;
        QCoreApplication::quit();
    });

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [](QObject *object, const QUrl &) {
        if (auto *window = qobject_cast<QQuickWindow *>(object))
            qCInfo(lcStartup).noquote() << "Main window shown · title=" + window->title();
    });
    engine.load(QUrl(QStringLiteral("qrc:/Lexo/App/qml/Main.qml")));
    return QGuiApplication::exec();
}
