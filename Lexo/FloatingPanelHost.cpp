/*
 * Makes the floating translator's panel and finds a QML engine to build its content in.
 * `makePanel` creates the window, then the capture view as its child, then the QML content that
 * shows the view, and gives that content to the panel last. `engine` prefers the application's
 * engine and falls back to a private one that it keeps for later calls.
 */
#include "Lexo/FloatingPanelHost.h"

#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoFeatures/Accounts/AccountModel.h"
#include "LexoFeatures/Capture/CaptureView.h"
#include "LexoFeatures/FloatingTranslator/FloatingPanel.h"
#include "LexoFeatures/FloatingTranslator/FloatingPinState.h"
#include "LexoFeatures/FloatingTranslator/FloatingTranslatorController.h"
#include "LexoPlatform/LexoLog.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace lexo {

FloatingPanelHost::FloatingPanelHost(
    Services services, DesktopCapabilities capabilities, WindowSummons &summons, std::function<QQmlEngine *()> engine)
    : m_services(services)
    , m_capabilities(capabilities)
    , m_summons(summons)
    , m_engine(std::move(engine))
{
}

FloatingPanelHost::~FloatingPanelHost() = default;

QQmlEngine &FloatingPanelHost::engine()
{
    // Asked anew on each call, so an application engine that appears later takes over from the
    // private one.
    if (QQmlEngine *shared = m_engine ? m_engine() : nullptr)
        return *shared;
    if (!m_ownEngine) {
        m_ownEngine = std::make_unique<QQmlEngine>();
        m_ownEngine->addImportPath(QStringLiteral("qrc:/"));
        // The panel's Ctrl+Q calls Qt.quit(), which the engine only announces.
        QObject::connect(m_ownEngine.get(), &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit,
            Qt::QueuedConnection);
        LexoIcon::installProvider(*m_ownEngine);
    }
    return *m_ownEngine;
}

std::unique_ptr<FloatingPanelWindowing> FloatingPanelHost::makePanel(FloatingTranslatorController &controller)
{
    auto panel = std::make_unique<FloatingPanel>(m_services.defaults, m_capabilities, m_summons);
    // A child of the panel: it goes after the content that shows it.
    auto *view = new CaptureView(controller.captureViewModel(), m_services.library, m_services.voiceCapture,
        m_services.audioSettingsSync, &controller.focusCoordinator(), nullptr, m_services.reviewPrompt,
        m_services.audio, m_services.defaults, m_services.crashReporter, m_services.clock, panel.get());
    view->setIdentity(m_services.identity);

    QQmlComponent component(
        &engine(), QUrl(QStringLiteral("qrc:/Lexo/Features/FloatingTranslator/FloatingTranslatorContent.qml")));
    // Initial properties are in place before the content's bindings first run, so those can rely
    // on the view.
    QObject *object = component.createWithInitialProperties({ { QStringLiteral("view"), QVariant::fromValue(view) },
        { QStringLiteral("pinState"), QVariant::fromValue(&controller.pinState()) },
        { QStringLiteral("cnAccount"), QVariant::fromValue(static_cast<QObject *>(controller.cnAccount())) } });
    auto *content = qobject_cast<QQuickItem *>(object);
    // Reached on a load error, with a null object that delete accepts, or when the root is not an
    // item. The caller still gets a panel, without content.
    if (!content) {
        LexoLog::error(LexoLog::app(), u"Floating panel content not built · %{public}s", { component.errorString() });
        delete object;
        return panel;
    }
    // Pins the item to C++ ownership, so the engine's garbage collector leaves it alone.
    QQmlEngine::setObjectOwnership(content, QQmlEngine::CppOwnership);
    // QQuickItem has no `collapse` signal to point to, so the connection is by name and a mismatch
    // shows only at run time.
    QObject::connect(content, SIGNAL(collapse()), &controller, SLOT(closePanel()));
    panel->setContent(content);
    return panel;
}

} // namespace lexo
