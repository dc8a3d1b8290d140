#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QQuickItem;
class QQuickWindow;

namespace lexo::test {

// Loads a QML file for real on the test's platform. Any QML warning or error while the loader is alive
// fails the running test (the engine's warnings and "qml"/"js" log lines alike).
class QmlLoader {
public:
    QmlLoader();
    ~QmlLoader();
    QmlLoader(const QmlLoader &) = delete;
    QmlLoader &operator=(const QmlLoader &) = delete;

    [[nodiscard]] QQmlEngine &engine();

    // Creates the root object of `url` with required and initial properties. Null on error (the test
    // has then already failed). The loader owns the object.
    QObject *load(const QUrl &url, const QVariantMap &properties = {});
    // Creates an Item and shows it in an offscreen window of `width` x `height`, so that layout and
    // rendering run as on screen.
    QQuickItem *loadItem(const QUrl &url, const QVariantMap &properties = {}, int width = 900, int height = 700);
    [[nodiscard]] QQuickWindow *window() const;

    // Warnings seen so far; tests that expect a warning read and clear these instead of failing.
    [[nodiscard]] QStringList warnings() const;
    void expectWarnings(bool expect);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace lexo::test
