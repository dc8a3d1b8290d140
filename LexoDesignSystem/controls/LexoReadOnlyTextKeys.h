#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QEvent;
class QKeyEvent;

namespace lexo {

// Lets the window's shortcuts act while a read-only text has the keyboard focus. A selectable
// read-only `TextEdit` takes the focus when clicked, and Qt 6.4's text control then claims every key
// combination as its own, so no shortcut of the window fires until the focus moves to an editable
// field. While such a text has the focus, this keeps for it only what a read-only text does with keys
// (copying and selecting all) and hands every other combination on to the window's shortcuts.
// Declared once in a window: `LexoReadOnlyTextKeys { window: window }`.
class LexoReadOnlyTextKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit LexoReadOnlyTextKeys(QObject *parent = nullptr);

    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    // Whether a read-only text keeps `event`, a key combination offered to it before the shortcuts.
    [[nodiscard]] static bool keptByReadOnlyText(const QKeyEvent &event);

Q_SIGNALS:
    void windowChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followFocus();

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_text;
    QMetaObject::Connection m_focus;
};

} // namespace lexo
