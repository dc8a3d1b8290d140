#pragma once

#include "LexoFeatures/FloatingTranslator/TextTranslating.h"
#include "LexoPlatform/desktop/DesktopCapabilities.h"
#include "LexoServices/streams/IntentSlot.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>

namespace lexo {

class AccountModel;
class CaptureViewModel;
class Clock;
class FloatingFocusCoordinator;
class FloatingPanelMaking;
class FloatingPanelWindowing;
class FloatingPinState;
class HotKeyRegistering;
class SelectionCapture;
class UserDefaults;
class VoiceCapturing;

// The floating translator: a small translate window over every application, called up and put away
// by the `toggleFloatingTranslator` hot key, and filled with the selection of the application in front
// by `translateSelection`. It owns the panel (made on first show, then kept and only hidden), hands
// text to the capture model with the entry point "selection", and hides the panel when it loses the
// focus unless it is pinned, one of its own windows took the focus, or a voice recording runs.
// Deferred steps run one event-loop turn later and are dropped with the controller.
class FloatingTranslatorController final : public QObject, public TextTranslating {
    Q_OBJECT

public:
    static constexpr QSizeF defaultContentSize { 390, 560 };
    static constexpr QSizeF minimumContentSize { 360, 440 };
    // How long a Wayland read waits for the panel to take the focus (a client sees the selection
    // only then).
    static constexpr std::chrono::milliseconds focusWait { 300 };

    // Everything given outlives the controller. `voiceCapture` may be null (no microphone);
    // `cnAccount` is the China edition's account model, null in the global edition.
    FloatingTranslatorController(CaptureViewModel &captureViewModel, VoiceCapturing *voiceCapture,
        AccountModel *cnAccount, HotKeyRegistering &hotKeys, SelectionCapture &selection,
        DesktopCapabilities capabilities, UserDefaults &defaults, Clock &clock, FloatingPanelMaking &panels,
        QObject *parent = nullptr);
    ~FloatingTranslatorController() override;

    [[nodiscard]] CaptureViewModel &captureViewModel() const { return m_captureViewModel; }
    [[nodiscard]] FloatingFocusCoordinator &focusCoordinator() const { return *m_focusCoordinator; }
    [[nodiscard]] FloatingPinState &pinState() const { return *m_pinState; }
    [[nodiscard]] AccountModel *cnAccount() const { return m_cnAccount; }
    // None until the first show.
    [[nodiscard]] FloatingPanelWindowing *panel() const { return m_panel.get(); }
    // The China edition has no usable session: the panel shows the placeholder and drops text.
    [[nodiscard]] bool isSessionUnavailable() const;

    // Hears the two hot keys for the life of the controller.
    void registerHotKeys();
    // Visible and active: hidden. Otherwise shown and activated (a pinned panel behind another
    // application comes forward).
    void toggle(const QString &activation = {});
    // Reads the selection and shows it translated, or the empty panel; returns at once.
    void translateSelection(const QString &activation = {});
    void showWithText(const QString &text, const QString &activation = {});
    void translateInPanel(const QString &text) override { showWithText(text); }
    void showPanel(const QString &activation = {});
    void handOff(const QString &text);
    // The panel lost the focus: unless pinned, it hides a turn later when the focus went elsewhere.
    void panelLostFocus();
    void collapseOnFocusLoss();
    // The content's collapse button, as every other way of closing: the panel hides.
    Q_SLOT void closePanel();

    // The top-left corner of a panel of `size` placed first in `visibleFrame`: 20 in from the frame's
    // top-right corner. A panel wider than the frame keeps its left edge 20 in, one taller its bottom
    // edge 20 above the frame's bottom (also in a frame less than 40 across).
    [[nodiscard]] static QPointF placeInitially(const QRectF &visibleFrame, const QSizeF &size);

private:
    QCoro::Task<> readAndShowSelection(QString activation, IntentSlot::Ticket ticket);
    QCoro::Task<> readSelectionIntoPanel(IntentSlot::Ticket ticket);
    // Runs `step` one event-loop turn later, unless the controller is gone by then.
    template <typename Step> void later(Step step);

    CaptureViewModel &m_captureViewModel;
    VoiceCapturing *m_voiceCapture;
    AccountModel *m_cnAccount;
    HotKeyRegistering &m_hotKeys;
    SelectionCapture &m_selection;
    DesktopCapabilities m_capabilities;
    Clock &m_clock;
    FloatingPanelMaking &m_panels;
    std::unique_ptr<FloatingFocusCoordinator> m_focusCoordinator;
    std::unique_ptr<FloatingPinState> m_pinState;
    std::unique_ptr<FloatingPanelWindowing> m_panel;
    IntentSlot m_selectionIntent { this };
};

} // namespace lexo
