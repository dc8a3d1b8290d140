#pragma once

#include "LexoFeatures/Shell/AppSidebar.h"
#include "domain/core/Lazy.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QtQml/qqmlregistration.h>

namespace lexo {

// One screen of the main window as the composition root registers it: the sidebar section that shows
// it, its page (a QML file of its feature's module, which takes `viewModel` as a required property)
// and how its view model is built. The view model is built the first time it is read, which is when
// the page first shows; it then stays for as long as the screen does.
class AppScreen final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by the composition root")
    Q_PROPERTY(QString section READ sectionName CONSTANT)
    Q_PROPERTY(QUrl page READ page CONSTANT)
    // Built on the first read; the same object on every later one.
    Q_PROPERTY(QObject *viewModel READ viewModel CONSTANT)

public:
    // `page` is the file's path under the features' modules, "Chat/AgentRootView.qml" (an absolute
    // URL as it is).
    AppScreen(AppSidebar section, const QString &page, Lazy<QObject>::Make makeViewModel, QObject *parent = nullptr);
    ~AppScreen() override;

    [[nodiscard]] AppSidebar section() const { return m_section; }
    [[nodiscard]] QString sectionName() const { return rawValue(m_section); }
    [[nodiscard]] const QUrl &page() const { return m_page; }
    [[nodiscard]] QObject *viewModel() const { return &m_viewModel.get(); }
    // Null while the page has never shown.
    [[nodiscard]] QObject *builtViewModel() const { return m_viewModel.ifBuilt(); }

private:
    AppSidebar m_section;
    QUrl m_page;
    Lazy<QObject> m_viewModel;
};

} // namespace lexo
