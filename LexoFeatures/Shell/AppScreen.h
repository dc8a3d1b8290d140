#pragma once

#include "LexoFeatures/Shell/AppSidebar.h"
#include "LexoServices/account/SignOutResetting.h"
#include "domain/core/Lazy.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace lexo {

// One screen of the main window as the composition root registers it: the sidebar section that shows
// it, its page (a QML file of its feature's module) and what the page is given. The page's inputs are
// built the first time they are read, which is when the page first shows; they then stay for as long
// as the screen does, the objects only it uses as its children. The shell knows a screen only through
// this: it loads the page with its inputs and hears its `speak` signal.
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
    // uses (its own view model), which become the screen's children.
    struct Inputs {
        QVariantMap properties;
        std::vector<std::unique_ptr<QObject>> owned;
        // The owned object the sign-out clean-up resets, if any.
        SignOutResetting *signOutPart = nullptr;
    };
    using MakeInputs = std::function<Inputs()>;
    // The screen of a feature's entry: a QObject that declares what it takes from the application
    // (`Entry::Needs`). The first time the page shows, `makeNeeds` fills those needs (what they name
    // must outlive the screen) and the entry is built over them. It builds what only its screen uses,
    // names its page (`Entry::page`, under the features' modules) and the page's required properties
    // (`pageInputs()`), and stays with the screen. An entry that holds an account's data is reset by
    // the sign-out clean-up once built (`builtSignOutPart()`).
    template <typename Entry>
    [[nodiscard]] static std::unique_ptr<AppScreen> of(
        AppSidebar section, std::function<typename Entry::Needs()> makeNeeds)
    {
        return std::make_unique<AppScreen>(
            section, QString::fromLatin1(Entry::page), [makeNeeds = std::move(makeNeeds)] {
                auto entry = std::make_unique<Entry>(makeNeeds());
                Inputs inputs { entry->pageInputs(), {}, nullptr };
                if constexpr (std::is_base_of_v<SignOutResetting, Entry>)
                    inputs.signOutPart = entry.get();
                inputs.owned.push_back(std::move(entry));
                return inputs;
            });
    }

    // `page` is the file's path under the features' modules, "Chat/AgentRootView.qml" (an absolute
    // URL as it is).
    AppScreen(AppSidebar section, const QString &page, MakeInputs makeInputs, QObject *parent = nullptr);
    ~AppScreen() override;

    [[nodiscard]] AppSidebar section() const { return m_section; }
    [[nodiscard]] QString sectionName() const { return rawValue(m_section); }
    [[nodiscard]] const QUrl &page() const { return m_page; }
    [[nodiscard]] QVariantMap inputs() const { return m_inputs.get().properties; }
    // One input of the page by name, built with the others (null when it is not an object).
    [[nodiscard]] QObject *input(const QString &name) const;
    // The input `viewModel`, built with the others.
    [[nodiscard]] QObject *viewModel() const { return input(QStringLiteral("viewModel")); }
    // What of the screen the sign-out clean-up resets; null while the page has never shown.
    [[nodiscard]] SignOutResetting *builtSignOutPart() const;

private:
    AppSidebar m_section;
    QUrl m_page;
    Lazy<Inputs> m_inputs;
};

} // namespace lexo
