#pragma once

#include <memory>

namespace lexo {

class FloatingPanelWindowing;
class FloatingTranslatorController;

// Builds the floating translator's window, once, on its first show: the composition root's panel
// over the controller's content, a fake in tests.
class FloatingPanelMaking {
public:
    virtual ~FloatingPanelMaking() = default;

    [[nodiscard]] virtual std::unique_ptr<FloatingPanelWindowing> makePanel(FloatingTranslatorController &controller)
        = 0;
};

} // namespace lexo
