#pragma once

#include "LexoPlatform/AccessibilitySettings.h"

namespace lexo::test {

// Accessibility options set by the test; `changed` fires as on a live desktop.
class FakeAccessibilitySettings final : public AccessibilitySettings {
public:
    using AccessibilitySettings::AccessibilitySettings;

    void setReduceMotion(bool on) { setValues(on, increaseContrast()); }
    void setIncreaseContrast(bool on) { setValues(reduceMotion(), on); }
};

} // namespace lexo::test
