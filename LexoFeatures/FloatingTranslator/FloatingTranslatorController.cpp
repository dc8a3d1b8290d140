#include "LexoFeatures/FloatingTranslator/FloatingTranslatorController.h"

#include "LexoFeatures/Accounts/AccountModel.h"
#include "LexoFeatures/Capture/CaptureViewModel.h"
#include "LexoFeatures/Capture/FloatingFocusCoordinator.h"
#include "LexoFeatures/FloatingTranslator/FloatingPanelMaking.h"
#include "LexoFeatures/FloatingTranslator/FloatingPanelWindowing.h"
#include "LexoFeatures/FloatingTranslator/FloatingPinState.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/SignalOrDeadline.h"
#include "LexoPlatform/desktop/HotKeyNames.h"
#include "LexoPlatform/desktop/HotKeyRegistering.h"
#include "LexoPlatform/desktop/SelectionCapture.h"
#include "LexoServices/capture/VoiceCapturing.h"

#include <QPointer>

namespace lexo {

namespace {

constexpr qreal kFloatingPanelInset = 20;

// Keeps `value` in [low, high]: the lower bound first, then the upper; an empty range gives `low`.
qreal keptInside(qreal value, qreal low, qreal high)
{
    if (high < low)
        return low;
    if (value < low)
        value = low;
    if (value > high)
        value = high;
    return value;
}

// Keeps `value` in [low, high]: the upper bound first, then the lower; an empty range gives `high`.
qreal keptInsideFromAbove(qreal value, qreal low, qreal high)
{
    if (high < low)
        return high;
    if (value > high)
        value = high;
    if (value < low)
        value = low;
    return value;
}

} // namespace

FloatingTranslatorController::FloatingTranslatorController(CaptureViewModel &captureViewModel,
    VoiceCapturing *voiceCapture, AccountModel *cnAccount, HotKeyRegistering &hotKeys, SelectionCapture &selection,
    DesktopCapabilities capabilities, UserDefaults &defaults, Clock &clock, FloatingPanelMaking &panels,
    QObject *parent)
    : QObject(parent)
    , m_captureViewModel(captureViewModel)
    , m_voiceCapture(voiceCapture)
    , m_cnAccount(cnAccount)
    , m_hotKeys(hotKeys)
    , m_selection(selection)
    , m_capabilities(capabilities)
    , m_clock(clock)
    , m_panels(panels)
    , m_focusCoordinator(std::make_unique<FloatingFocusCoordinator>())
    , m_pinState(std::make_unique<FloatingPinState>(defaults, capabilities))
{
}

// The panel (and the content it shows) goes before the states it reads.
FloatingTranslatorController::~FloatingTranslatorController()
{
    m_panel.reset();
}

template <typename Step> void FloatingTranslatorController::later(Step step)
{
    // Posted to this object: dropped with it.
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

bool FloatingTranslatorController::isSessionUnavailable() const
{
    return m_cnAccount && !m_cnAccount->hasSession();
}

void FloatingTranslatorController::registerHotKeys()
{
    connect(&m_hotKeys, &HotKeyRegistering::pressed, this, [this](const QString &name, const QString &activation) {
        if (name == HotKeyNames::toggleFloatingTranslator)
            toggle(activation);
        else if (name == HotKeyNames::translateSelection)
            translateSelection(activation);
    });
}

void FloatingTranslatorController::toggle(const QString &activation)
{
    if (m_panel && m_panel->isVisible() && m_panel->isActive()) {
        closePanel();
        return;
    }
    showPanel(activation);
}

void FloatingTranslatorController::translateSelection(const QString &activation)
{
    const IntentSlot::Ticket ticket = m_selectionIntent.begin();
    if (m_capabilities.isX11()) {
        (void)readAndShowSelection(activation, ticket);
        return;
    }
    // Elsewhere an application sees the selection only while one of its windows has the focus.
    showPanel(activation);
    later([this, ticket] { (void)readSelectionIntoPanel(ticket); });
}

QCoro::Task<> FloatingTranslatorController::readAndShowSelection(QString activation, IntentSlot::Ticket ticket)
{
    std::optional<QString> text = co_await m_selection.readSelectedText();
    if (!ticket.isCurrent())
        co_return;
    if (!text || text->isEmpty()) {
        text = co_await m_selection.copySelectionFallback();
        if (!ticket.isCurrent())
            co_return;
    }
    if (text && !text->isEmpty())
        showWithText(*text, activation);
    else
        showPanel(activation);
}

QCoro::Task<> FloatingTranslatorController::readSelectionIntoPanel(IntentSlot::Ticket ticket)
{
    const std::chrono::milliseconds deadline = m_clock.now() + focusWait;
    while (m_panel && !m_panel->isActive() && m_clock.now() < deadline) {
        co_await signalOrDeadline(m_clock, deadline, m_panel.get(), &FloatingPanelWindowing::activeChanged);
        if (!ticket.isCurrent())
            co_return;
    }
    const std::optional<QString> text = co_await m_selection.readSelectedText();
    if (!ticket.isCurrent() || !text || text->isEmpty() || isSessionUnavailable())
        co_return;
    handOff(*text);
}

void FloatingTranslatorController::showWithText(const QString &text, const QString &activation)
{
    showPanel(activation);
    if (isSessionUnavailable())
        return;
    later([this, text] { handOff(text); });
}

void FloatingTranslatorController::showPanel(const QString &activation)
{
    // The notice says to open the panel again once the network is back: that asks for the session.
    if (isSessionUnavailable())
        m_cnAccount->sessionNeeded();
    if (!m_panel) {
        m_panel = m_panels.makePanel(*this);
        connect(
            m_panel.get(), &FloatingPanelWindowing::deactivated, this, &FloatingTranslatorController::panelLostFocus);
    }
    m_panel->show();
    m_panel->activate(activation);
    later([this] { m_focusCoordinator->advance(); });
}

void FloatingTranslatorController::handOff(const QString &text)
{
    m_captureViewModel.setInputText(text);
    m_captureViewModel.queue().submit(CaptureEntryPoint::selection);
}

void FloatingTranslatorController::panelLostFocus()
{
    if (m_pinState->isPinned())
        return;
    // Decided a turn later, when the window that took the focus is known.
    later([this] { collapseOnFocusLoss(); });
}

void FloatingTranslatorController::collapseOnFocusLoss()
{
    if (!m_panel || !m_panel->isVisible() || m_panel->isActive())
        return;
    if (m_panel->focusIsInPanelOrChild())
        return;
    if (m_voiceCapture && m_voiceCapture->isRecording())
        return;
    closePanel();
}

void FloatingTranslatorController::closePanel()
{
    if (m_panel)
        m_panel->hide();
}

QPointF FloatingTranslatorController::placeInitially(const QRectF &visibleFrame, const QSizeF &size)
{
    const qreal x = keptInside(visibleFrame.right() - size.width() - kFloatingPanelInset,
        visibleFrame.left() + kFloatingPanelInset, visibleFrame.right() - kFloatingPanelInset);
    // Where the panel's bottom edge goes: below the top inset, but a panel too tall for the frame
    // gives way at the bottom first.
    const qreal top = visibleFrame.y();
    const qreal bottom = top + visibleFrame.height();
    const qreal panelBottom = keptInsideFromAbove(
        top + kFloatingPanelInset + size.height(), top + kFloatingPanelInset, bottom - kFloatingPanelInset);
    return { x, panelBottom - size.height() };
}

} // namespace lexo
