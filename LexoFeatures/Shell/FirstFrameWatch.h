#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// Turns `shown` on once `window` has put its first frame on screen, for parts of the window that
// may come a moment later: the window appears with its plain surface first, and the costly parts
// (animated backgrounds, sheets) are built while it is already visible. The frame signal comes from
// the render thread; `shown` changes on the watch's own thread, after the frame.
class FirstFrameWatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit FirstFrameWatch(QObject *parent = nullptr);

    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    [[nodiscard]] bool shown() const { return m_shown; }

Q_SIGNALS:
    void windowChanged();
    void shownChanged();

private:
    void markShown();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frame;
    bool m_shown = false;
};

} // namespace lexo
