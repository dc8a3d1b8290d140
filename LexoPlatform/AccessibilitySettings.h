#pragma once

#include <QObject>

namespace lexo {

// The desktop's accessibility display options that the interface follows: reduce motion and
// increase contrast. Live: `changed` is emitted whenever either value changes.
class AccessibilitySettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY changed)
    Q_PROPERTY(bool increaseContrast READ increaseContrast NOTIFY changed)

public:
    explicit AccessibilitySettings(QObject *parent = nullptr);

    [[nodiscard]] bool reduceMotion() const { return m_reduceMotion; }
    [[nodiscard]] bool increaseContrast() const { return m_increaseContrast; }

Q_SIGNALS:
    void changed();

protected:
    // Stores both values; emits `changed` once when either differs.
    void setValues(bool reduceMotion, bool increaseContrast);

private:
    bool m_reduceMotion = false;
    bool m_increaseContrast = false;
};

} // namespace lexo
