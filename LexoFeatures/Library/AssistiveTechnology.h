#pragma once

#include <QAccessible>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// Whether assistive technology (a screen reader) reads the application, as Qt's accessibility
// layer knows it: `active` follows the platform turning it on and off.
class AssistiveTechnology : public QObject, private QAccessible::ActivationObserver {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)

public:
    explicit AssistiveTechnology(QObject *parent = nullptr);
    ~AssistiveTechnology() override;
    AssistiveTechnology(const AssistiveTechnology &) = delete;
    AssistiveTechnology &operator=(const AssistiveTechnology &) = delete;

    [[nodiscard]] bool isActive() const { return m_active; }

Q_SIGNALS:
    void activeChanged();

private:
    void accessibilityActiveChanged(bool active) override;

    bool m_active = false;
};

} // namespace lexo
