#pragma once

#include "LexoPlatform/desktop/AccessibilityReading.h"

namespace lexo {

// The selected text where the application is one client among others (Wayland): the primary
// selection when the desktop offers one, else the clipboard. A client sees either only while one of
// its windows has the focus, so callers read after their window took it. A tree of one node.
class QtSelectionReader final : public AccessibilityReading {
public:
    QCoro::Task<std::optional<AccessibilityElement>> focusedElement() override;
    QCoro::Task<std::optional<QString>> selectedText(AccessibilityElement element) override;
    QCoro::Task<std::optional<AccessibilityElement>> parent(AccessibilityElement element) override;
    bool enableManualAccessibility() override;
};

} // namespace lexo
