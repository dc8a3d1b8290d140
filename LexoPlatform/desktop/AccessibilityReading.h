#pragma once

#include <QCoro/QCoroTask>

#include <QString>

#include <optional>

namespace lexo {

// One element of the desktop's accessibility tree, named by its reader.
using AccessibilityElement = qint64;

// Reads the accessibility tree of the application in front. Every failure, and a value of the wrong
// kind, is none; nothing is thrown or logged.
class AccessibilityReading {
public:
    virtual ~AccessibilityReading() = default;

    // The element that has the keyboard focus, desktop-wide.
    virtual QCoro::Task<std::optional<AccessibilityElement>> focusedElement() = 0;
    // The element's selected text, as it stands (not trimmed).
    virtual QCoro::Task<std::optional<QString>> selectedText(AccessibilityElement element) = 0;
    virtual QCoro::Task<std::optional<AccessibilityElement>> parent(AccessibilityElement element) = 0;
    // Asks the application in front to expose its tree; false when there is none or it refused.
    virtual bool enableManualAccessibility() = 0;
};

} // namespace lexo
