#pragma once

#include "LexoFeatures/Shell/AppSidebar.h"
#include "domain/core/Lazy.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

namespace lexo {

// One screen of the main window as the composition root registers it: the sidebar section that shows
// it, its page (a QML file of its feature's module) and what the page is given. The page's inputs are
// built the first time they are read, which is when the page first shows; they then stay for as long
// as the screen does. The shell knows a screen only through this: it loads the page with its inputs
// and hears its `speak` signal.
class AppScreen final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by the composition root")
    Q_PROPERTY(QString section READ sectionName CONSTANT)
    Q_PROPERTY(QUrl page READ page CONSTANT)
    // The page's required properties by name; built on the first read, the same on every later one.
    Q_PROPERTY(QVariantMap inputs READ inputs CONSTANT)

public:
    // What a page is given: its required properties by name, and the objects that only this screen
    // uses (its own view model), kept for as long as the screen is.
    struct Inputs {
        QVariantMap properties;
        std::vector<std::unique_ptr<QObject>> owned;
    };
    using MakeInputs = std::function<Inputs()>;
    // The inputs of a page whose feature object keeps everything only the screen uses: the page takes
    // the object's `viewModel()` as `viewModel`, and the object stays with the screen.
    template <typename Screen> [[nodiscard]] static Inputs keeping(std::unique_ptr<Screen> screen)
    {
        Inputs inputs;
        inputs.properties.insert(QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(&screen->viewModel()));
        inputs.owned.push_back(std::move(screen));
        return inputs;
    }

    // `page` is the file's path under the features' modules, "Chat/AgentRootView.qml" (an absolute
    // URL as it is).
    AppScreen(AppSidebar section, const QString &page, MakeInputs makeInputs, QObject *parent = nullptr);
    // A page that takes one view model of its own as `viewModel`.
    AppScreen(AppSidebar section, const QString &page, Lazy<QObject>::Make makeViewModel, QObject *parent = nullptr);
    ~AppScreen() override;

    [[nodiscard]] AppSidebar section() const { return m_section; }
    [[nodiscard]] QString sectionName() const { return rawValue(m_section); }
    [[nodiscard]] const QUrl &page() const { return m_page; }
    [[nodiscard]] QVariantMap inputs() const { return m_inputs.get().properties; }
    // One input of the page by name, built with the others (null when it is not an object).
    [[nodiscard]] QObject *input(const QString &name) const;
    // The input `viewModel`; null while the page has never shown.
    [[nodiscard]] QObject *viewModel() const { return input(QStringLiteral("viewModel")); }
    [[nodiscard]] QObject *builtViewModel() const;

private:
    AppSidebar m_section;
    QUrl m_page;
    Lazy<Inputs> m_inputs;
};

} // namespace lexo
