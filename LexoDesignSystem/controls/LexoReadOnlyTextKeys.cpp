/*
 * Follows the window's focus item and holds an event filter on it while it is a read-only text
 * edit. The filter acts on ShortcutOverride, which Qt sends to the focus item before it tries the
 * shortcuts.
 */
#include "LexoDesignSystem/controls/LexoReadOnlyTextKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace lexo {

namespace {

bool isReadOnlyText(const QQuickItem *item)
{
    // Compared by class name because Qt Quick's text edit has no public header.
    return item && item->inherits("QQuickTextEdit") && item->property("readOnly").toBool();
}

} // namespace

LexoReadOnlyTextKeys::LexoReadOnlyTextKeys(QObject *parent)
    : QObject(parent)
{
}

void LexoReadOnlyTextKeys::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    disconnect(m_focus);
    m_window = window;
    if (window)
        m_focus = connect(window, &QQuickWindow::activeFocusItemChanged, this, &LexoReadOnlyTextKeys::followFocus);
    // Runs at once: the new window may already have a focus item, and a null window must still
    // release the old text.
    followFocus();
    Q_EMIT windowChanged();
}

bool LexoReadOnlyTextKeys::keptByReadOnlyText(const QKeyEvent &event)
{
    return event.matches(QKeySequence::Copy) || event.matches(QKeySequence::SelectAll);
}

void LexoReadOnlyTextKeys::followFocus()
{
    QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    QQuickItem *text = isReadOnlyText(focused) ? focused : nullptr;
    if (text == m_text)
        return;
    if (m_text)
        m_text->removeEventFilter(this);
    m_text = text;
    if (text)
        text->installEventFilter(this);
}

bool LexoReadOnlyTextKeys::eventFilter(QObject *watched, QEvent *event)
{
    // readOnly is asked again because it can change without the focus moving.
    if (event->type() != QEvent::ShortcutOverride || watched != m_text || !isReadOnlyText(m_text))
        return false;
    if (keptByReadOnlyText(*static_cast<QKeyEvent *>(event)))
        return false;
    // Not the text's: left unaccepted, the combination goes on to the shortcuts.
    event->ignore();
    return true;
}

} // namespace lexo
