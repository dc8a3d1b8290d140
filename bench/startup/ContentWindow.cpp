// The start-up floor: a Qt Quick Controls window of the main window's size that draws content as
// the application does (text in Latin and Chinese, controls, a scroll bar), so it loads fonts and
// compiles the scene graph's shaders like any real window: a list of 10,000 item delegates
// "翻译 <n>" with a vertical scroll bar. It logs "First frame shown" once its first frame is on
// screen, as the application does, with the scene graph that drew it ("Scene graph software" or
// "Scene graph rhi"): QT_QUICK_BACKEND pins it, as it does for the application.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(QStringLiteral(R"(import QtQuick
import QtQuick.Controls
ApplicationWindow {
    visible: true
    width: 1180
    height: 760
    title: "Lexo"
    ListView {
        anchors.fill: parent
        model: 10000
        delegate: ItemDelegate {
            required property int index
            width: ListView.view.width
            text: "翻译 " + index
        }
        ScrollBar.vertical: ScrollBar {}
    }
})")
                        .toUtf8());
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    // Written where the frame is swapped, as the application does.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [window] {
            const bool software = window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
            qInfo("First frame shown · Scene graph %s", software ? "software" : "rhi");
        },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
    return QGuiApplication::exec();
}
