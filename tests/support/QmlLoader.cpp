#include "QmlLoader.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace lexo::test {

namespace {
QmlLoader *g_loader = nullptr;
QtMessageHandler g_previous = nullptr;
} // namespace

struct QmlLoader::Impl {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::vector<std::unique_ptr<QObject>> objects;
    QStringList warnings;
    bool expectWarnings = false;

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
    d->engine.setOutputWarningsToStandardError(false);
    QObject::connect(&d->engine, &QQmlEngine::warnings, &d->engine, [this](const QList<QQmlError> &errors) {
        for (const QQmlError &e : errors)
            d->report(e.toString());
    });
    g_loader = this;
    g_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
        const QByteArray category(ctx.category ? ctx.category : "");
        if (g_loader && type >= QtWarningMsg
            && (category == "qml" || category == "js" || category.startsWith("qt.qml")))
            g_loader->d->report(msg);
        if (g_previous)
            g_previous(type, ctx, msg);
    });
}

QmlLoader::~QmlLoader()
{
    qInstallMessageHandler(g_previous);
    g_loader = nullptr;
    d->objects.clear();
    d->window.reset();
}

QQmlEngine &QmlLoader::engine()
{
    return d->engine;
}

QObject *QmlLoader::load(const QUrl &url, const QVariantMap &properties)
{
    QQmlComponent component(&d->engine, url);
    if (component.isError()) {
        for (const QQmlError &e : component.errors())
            d->report(e.toString());
        return nullptr;
    }
    QObject *object = component.createWithInitialProperties(properties);
    if (!object) {
        for (const QQmlError &e : component.errors())
            d->report(e.toString());
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    d->objects.emplace_back(object);
    return object;
}

QQuickItem *QmlLoader::loadItem(const QUrl &url, const QVariantMap &properties, int width, int height)
{
    if (!d->window) {
        d->window = std::make_unique<QQuickWindow>();
        d->window->resize(width, height);
    }
    QObject *object = load(url, properties);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        if (object)
            ADD_FAILURE() << "root of " << url.toString().toStdString() << " is not an Item";
        return nullptr;
    }
    item->setParentItem(d->window->contentItem());
    item->setSize(QSizeF(width, height));
    d->window->show();
    return item;
}

QQuickWindow *QmlLoader::window() const
{
    return d->window.get();
}

QStringList QmlLoader::warnings() const
{
    return d->warnings;
}

void QmlLoader::expectWarnings(bool expect)
{
    d->expectWarnings = expect;
}

} // namespace lexo::test
