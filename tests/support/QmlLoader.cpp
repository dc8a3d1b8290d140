/*
 * Loads QML scenes into one engine, drives them with input events and turns QML complaints into
 * test failures. Complaints arrive by two ways, the engine's warnings signal and a process-wide
 * message handler, and both end in Impl::report. The handler has no object of its own and finds
 * the loader through g_loader, the head of a chain linked by Impl::outer, so loaders must be
 * destroyed in the reverse order of their creation. Typing, searching and screenshots work on the
 * window that Impl::target() picks, while a click goes to the window its item is in.
 */
#include "QmlLoader.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <functional>
#include <vector>

#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace lexo::test {

namespace {
// The innermost live loader (a test may make one inside a fixture that has one), and the handler
// installed before the outermost loader's.
QmlLoader *g_loader = nullptr;
QtMessageHandler g_previous = nullptr;
} // namespace

// The engine is declared first so that it is destroyed last, after the window and the objects that
// were made with it.
struct QmlLoader::Impl {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::vector<std::unique_ptr<QObject>> objects;
    QStringList warnings;
    bool expectWarnings = false;
    QmlLoader *outer = nullptr;

    // The test's own window, else a window the test loaded itself (an ApplicationWindow).
    [[nodiscard]] QQuickWindow *target() const
    {
        if (window)
            return window.get();
        for (const auto &object : objects) {
            if (auto *loaded = qobject_cast<QQuickWindow *>(object.get()))
                return loaded;
        }
        return nullptr;
    }

    // The text is kept even when warnings are expected, so that the test can read it through
    // warnings().
    void report(const QString &text)
    {
        warnings.append(text);
        if (!expectWarnings)
            ADD_FAILURE() << "QML warning: " << text.toStdString();
    }
};

QmlLoader::QmlLoader()
    : d(std::make_unique<Impl>())
{
    d->engine.addImportPath(QStringLiteral("qrc:/"));
    // Left on, the engine would also log each warning under a QML category, and the message
    // handler below would report it a second time.
    d->engine.setOutputWarningsToStandardError(false);
    QObject::connect(&d->engine, &QQmlEngine::warnings, &d->engine, [this](const QList<QQmlError> &errors) {
        for (const QQmlError &e : errors)
            d->report(e.toString());
    });
    d->outer = g_loader;
    g_loader = this;
    // Qt takes a plain function pointer here, so the lambda can capture nothing and reaches its
    // state through g_loader and g_previous. Messages are passed on to the earlier handler whether
    // or not they were reported.
    const QtMessageHandler handler = [](QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
        const QByteArray category(ctx.category ? ctx.category : "");
        if (g_loader && type >= QtWarningMsg
            && (category == "qml" || category == "js" || category.startsWith("qt.qml")))
            g_loader->d->report(msg);
        if (g_previous)
            g_previous(type, ctx, msg);
    };
    // A nested loader finds its own handler installed: chaining to it would call it forever.
    if (!d->outer)
        g_previous = qInstallMessageHandler(handler);
}

// The chain is stepped back first, so log lines written while the objects are torn down go to the
// outer loader, or to the earlier handler when this was the outermost. The objects go before the
// window, so that shown items leave a window that still exists.
QmlLoader::~QmlLoader()
{
    g_loader = d->outer;
    if (!g_loader)
        qInstallMessageHandler(g_previous);
    d->objects.clear();
    d->window.reset();
}

QQmlEngine &QmlLoader::engine()
{
    return d->engine;
}

namespace {

// Creation can fail at two stages, when the source does not compile and when the object cannot be
// built, for example for want of a required property. Both report each error and give null.
QObject *createFrom(
    QQmlComponent &component, const QVariantMap &properties, const std::function<void(const QString &)> &report)
{
    if (component.isError()) {
        for (const QQmlError &e : component.errors())
            report(e.toString());
        return nullptr;
    }
    QObject *object = component.createWithInitialProperties(properties);
    if (!object) {
        for (const QQmlError &e : component.errors())
            report(e.toString());
        return nullptr;
    }
    // The caller puts the object in a unique_ptr, so the JavaScript garbage collector must never
    // delete it as well.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

} // namespace

QObject *QmlLoader::load(const QUrl &url, const QVariantMap &properties)
{
    QQmlComponent component(&d->engine, url);
    QObject *object = createFrom(component, properties, [this](const QString &text) { d->report(text); });
    if (object)
        d->objects.emplace_back(object);
    return object;
}

// Erasing the entry destroys the object. A pointer that is not in the list, null included, changes
// nothing.
void QmlLoader::unload(QObject *object)
{
    std::erase_if(d->objects, [object](const std::unique_ptr<QObject> &loaded) { return loaded.get() == object; });
}

QObject *QmlLoader::loadText(const QByteArray &qml, const QVariantMap &properties)
{
    QQmlComponent component(&d->engine);
    // The text has no file, so this URL serves as its base: a relative "Row.qml" in it resolves to
    // qrc:/test/Row.qml, and errors name Scene.qml.
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
    QObject *object = createFrom(component, properties, [this](const QString &text) { d->report(text); });
    if (object)
        d->objects.emplace_back(object);
    return object;
}

QQuickItem *QmlLoader::loadItemText(const QByteArray &qml, const QVariantMap &properties, int width, int height)
{
    return show(loadText(qml, properties), QStringLiteral("the scene"), width, height);
}

QQuickItem *QmlLoader::loadItem(const QUrl &url, const QVariantMap &properties, int width, int height)
{
    return show(load(url, properties), url.toString(), width, height);
}

// The window is made once and keeps the size of the first call; later calls size only their item.
// A null object adds no failure here because loading has already reported it, while an object that
// is no Item fails the test yet stays loaded.
QQuickItem *QmlLoader::show(QObject *object, const QString &what, int width, int height)
{
    if (!d->window) {
        d->window = std::make_unique<QQuickWindow>();
        d->window->resize(width, height);
    }
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        if (object)
            ADD_FAILURE() << "root of " << what.toStdString() << " is not an Item";
        return nullptr;
    }
    item->setParentItem(d->window->contentItem());
    item->setSize(QSizeF(width, height));
    d->window->show();
    return item;
}

QQuickWindow *QmlLoader::window() const
{
    return d->target();
}

namespace {

// Searches depth first, the root itself before its children and visual children before object
// children, so with duplicate names the first in that order wins.
QObject *findIn(QObject *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    auto *item = qobject_cast<QQuickItem *>(root);
    if (item) {
        const QList<QQuickItem *> childItems = item->childItems();
        for (QQuickItem *child : childItems) {
            if (QObject *found = findIn(child, name))
                return found;
        }
    }
    // Object children too (popups, models, items shown elsewhere), but not the items just searched as
    // visual children: searching those twice doubles the work at every level of the tree.
    const QObjectList children = root->children();
    for (QObject *child : children) {
        auto *childItem = qobject_cast<QQuickItem *>(child);
        if (item && childItem && childItem->parentItem() == item)
            continue;
        if (QObject *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// The window's tree is searched before the loaded objects, so a shown item wins over an unshown
// one of the same name.
QObject *QmlLoader::find(const QString &objectName) const
{
    if (QQuickWindow *window = d->target()) {
        if (QObject *found = findIn(window->contentItem(), objectName))
            return found;
    }
    for (const auto &object : d->objects) {
        if (QObject *found = findIn(object.get(), objectName))
            return found;
    }
    return nullptr;
}

void QmlLoader::click(
    QQuickItem *item, std::optional<QPointF> at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (!item || !item->window()) {
        ADD_FAILURE() << "click on an item that is not in a window";
        return;
    }
    // A user clicks what is drawn: let pending layout (a popup's or list's polish) run first, else the
    // point may lie where the item is not yet. Events run meanwhile, and a list may drop the item.
    const QPointer<QQuickItem> held(item);
    QQuickTest::qWaitForPolish(item->window(), 2000);
    if (!held || !held->window()) {
        ADD_FAILURE() << "the item to click went away while its window was laid out";
        return;
    }
    // The point is worked out only after the polish, from the item's final geometry. An unscaled
    // item of 100 x 40 at (10, 30) in the scene is clicked at (60, 50).
    const QPointF local = at.value_or(QPointF(item->width() / 2, item->height() / 2));
    const QPoint point = item->mapToScene(local).toPoint();
    QTest::mouseClick(item->window(), button, modifiers, point);
}

void QmlLoader::clickText(QQuickItem *textItem, const QString &text)
{
    if (!textItem) {
        ADD_FAILURE() << "click on text of no item";
        return;
    }
    QString plain;
    // The search runs on the plain characters, because the item's text property may hold markup,
    // which would shift the index that positionToRectangle expects.
    QMetaObject::invokeMethod(textItem, "getText", Q_RETURN_ARG(QString, plain), Q_ARG(int, 0),
        Q_ARG(int, textItem->property("length").toInt()));
    const int at = int(plain.indexOf(text));
    if (at < 0) {
        ADD_FAILURE() << "no " << text.toStdString() << " in " << plain.toStdString();
        return;
    }
    QRectF rect;
    // The rectangle is that of the caret between the first and second character found, so the
    // click falls within the text and not on its left edge. For "town" in "the town" the index is
    // 4 and the caret position 5.
    QMetaObject::invokeMethod(textItem, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, at + 1));
    click(textItem, rect.center());
}

namespace {

// On a real display only the active window takes keys, and the window manager activates a new or
// raised window in its own time: typing waits for it, as a user waits to see the caret.
void awaitKeyFocus(QQuickWindow *window)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || window->isActive())
        return;
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window, 5000))
        ADD_FAILURE() << "the window never became active; keys would go nowhere";
}

} // namespace

void QmlLoader::type(const QString &text)
{
    QQuickWindow *window = d->target();
    if (!window)
        return;
    awaitKeyFocus(window);
    // QTest types only Latin-1 into a window; other characters (Chinese, IPA) go as key events that
    // carry their text, as an input method delivers them.
    for (const QChar ch : text) {
        // Printable ASCII, 0x20 to 0x7E, goes as real key clicks. Anything else, such as U+026A or
        // a line break, is sent with Key_unknown and only its text, so use key() where a handler
        // looks at the key code.
        if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F) {
            QTest::keyClick(window, char(ch.unicode()));
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QGuiApplication::sendEvent(window, &press);
            QGuiApplication::sendEvent(window, &release);
        }
    }
}

void QmlLoader::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (QQuickWindow *window = d->target()) {
        awaitKeyFocus(window);
        QTest::keyClick(window, key, modifiers);
    }
}

bool QmlLoader::waitForProperty(QObject *object, const char *name, const QVariant &value, int timeoutMs)
{
    if (!object)
        return false;
    // The property is read anew at each check, so the object must outlive the wait.
    return waitFor([&] { return object->property(name) == value; }, timeoutMs);
}

QString QmlLoader::capture(const QString &state)
{
    const QString folder = qEnvironmentVariable("LEXO_TEST_SCREENSHOT_DIR");
    if (folder.isEmpty() || !d->target())
        return {};
    // This is null when no test is running, hence the fallback names.
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString suite = info ? QString::fromUtf8(info->test_suite_name()) : QStringLiteral("Suite");
    const QString test = info ? QString::fromUtf8(info->name()) : QStringLiteral("Test");
    QString name = suite + u'.' + test + u'.' + state + u".png";
    // Parameterised tests have slashes in their names, which would point into subfolders:
    // Sizes/List.Shows/0.open.png becomes Sizes_List.Shows_0.open.png.
    name.replace(u'/', u'_');
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    const QImage image = d->target()->grabWindow();
    if (image.isNull() || !image.save(path)) {
        ADD_FAILURE() << "could not save the screenshot " << path.toStdString();
        return {};
    }
    return path;
}

QStringList QmlLoader::warnings() const
{
    return d->warnings;
}

// This changes only how later warnings are treated; those already recorded stay in the list.
void QmlLoader::expectWarnings(bool expect)
{
    d->expectWarnings = expect;
}

} // namespace lexo::test
