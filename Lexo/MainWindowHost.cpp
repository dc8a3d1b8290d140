#include "Lexo/MainWindowHost.h"

#include "LexoFeatures/Shell/ShellWindowController.h"
#include "LexoPlatform/LexoLog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace lexo {

MainWindowHost::MainWindowHost(QQmlEngine &engine, ShellWindowController &shell, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_shell(shell)
{
    // The window's 文件 → 退出 and Ctrl+Q call Qt.quit(), which the engine only announces. Queued, so
    // the menu closes before the event loop ends.
    connect(&engine, &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

MainWindowHost::~MainWindowHost()
{
    delete m_window.data();
}

QQuickWindow *MainWindowHost::open()
{
    if (m_window)
        return m_window;
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/Lexo/Features/Shell/AppShell.qml")));
    QObject *object
        = component.createWithInitialProperties({ { QStringLiteral("shell"), QVariant::fromValue(&m_shell) } });
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        LexoLog::error(LexoLog::app(), u"Main window not built · %{public}s", { component.errorString() });
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    m_window = window;
    // Closing takes the window down for good; a reopen builds a new one.
    window->installEventFilter(this);
    LexoLog::notice(LexoLog::app(), u"Main window shown · title=%{public}s", { window->title() });
    Q_EMIT windowOpened(window);
    return window;
}

bool MainWindowHost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && watched == m_window.data()) {
        m_window->deleteLater();
        m_window.clear();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lexo
