#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

#include <QPointF>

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
    // The same from QML source text, for small scenes written inside a test.
    QObject *loadText(const QByteArray &qml, const QVariantMap &properties = {});
    QQuickItem *loadItemText(
        const QByteArray &qml, const QVariantMap &properties = {}, int width = 900, int height = 700);
    [[nodiscard]] QQuickWindow *window() const;
    // Destroys an object `load` made (a window the test closes for good).
    void unload(QObject *object);

    // The first item or object named `objectName` in the window's item tree or among the loaded
    // objects (popups and delegates included); null when none.
    [[nodiscard]] QObject *find(const QString &objectName) const;
    template <typename T> [[nodiscard]] T *find(const QString &objectName) const
    {
        return qobject_cast<T *>(find(objectName));
    }
    // Real input on the window: a press and release at the item's centre (or at `at`, in the item's
    // coordinates), typed text, one key. A click first waits for the window's pending polish, so a
    // popup's or list's rows are where they are drawn; keys and typing first wait for the window to
    // be active on a real display, where a window manager activates windows in its own time.
    void click(QQuickItem *item, std::optional<QPointF> at = std::nullopt, Qt::MouseButton button = Qt::LeftButton,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A click on the first place the characters `text` are drawn inside a text item (a TextEdit or
    // Text); fails the test when the item does not hold them.
    void clickText(QQuickItem *textItem, const QString &text);
    void type(const QString &text);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Runs the event loop until `object`'s property `name` equals `value` or `timeoutMs` passes.
    bool waitForProperty(QObject *object, const char *name, const QVariant &value, int timeoutMs = 3000);
    // With LEXO_TEST_SCREENSHOT_DIR set, saves the window as "<Suite>.<Test>.<state>.png" there;
    // otherwise does nothing. Returns the file written, if any.
    QString capture(const QString &state);

    // Warnings seen so far; tests that expect a warning read and clear these instead of failing.
    [[nodiscard]] QStringList warnings() const;
    void expectWarnings(bool expect);

private:
    QQuickItem *show(QObject *object, const QString &what, int width, int height);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace lexo::test
