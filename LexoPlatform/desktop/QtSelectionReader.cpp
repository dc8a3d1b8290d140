/*
 * Offers Qt's own clipboard access as an accessibility tree whose single node stands for the
 * selection, so callers can read it like any other tree.
 */
#include "LexoPlatform/desktop/QtSelectionReader.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lexo {

namespace {
constexpr AccessibilityElement kQtSelectionElement = 1;
}

QCoro::Task<std::optional<AccessibilityElement>> QtSelectionReader::focusedElement()
{
    co_return kQtSelectionElement;
}

QCoro::Task<std::optional<QString>> QtSelectionReader::selectedText(AccessibilityElement element)
{
    if (element != kQtSelectionElement)
        co_return std::nullopt;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QClipboard::Mode mode = clipboard->supportsSelection() ? QClipboard::Selection : QClipboard::Clipboard;
    const QString text = clipboard->text(mode);
    // A null string means that there is no text; an empty one is passed on.
    if (text.isNull())
        co_return std::nullopt;
    co_return text;
}

QCoro::Task<std::optional<AccessibilityElement>> QtSelectionReader::parent(AccessibilityElement)
{
    co_return std::nullopt;
}

bool QtSelectionReader::enableManualAccessibility()
{
    // There is no other application to ask, so callers skip their retries.
    return false;
}

} // namespace lexo
