#pragma once

#include <QObject>
#include <QPoint>

namespace lexo {

// The selection popup's small window as its controller drives it: shown at a top-left corner
// (global, y downwards) without taking the focus, hidden and kept.
class SelectionPopupIconWindowing : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] virtual bool isVisible() const = 0;
    virtual void showAt(QPoint topLeft) = 0;
    virtual void hide() = 0;

Q_SIGNALS:
    void clicked();
};

} // namespace lexo
