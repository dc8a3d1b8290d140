#pragma once

#include "LexoFeatures/FloatingTranslator/SelectionPopupIconWindowing.h"

#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace lexo {

// The selection popup's window: a transparent 34 × 34 tooltip window above every other, which
// never takes the focus, with the icon from its QML; cut to the icon's circle where no compositor
// blends its transparent corners. Clicking the icon activates nothing.
class SelectionPopupIconWindow final : public SelectionPopupIconWindowing {
    Q_OBJECT

public:
    explicit SelectionPopupIconWindow(QQmlEngine &engine, QObject *parent = nullptr);
    ~SelectionPopupIconWindow() override;

    [[nodiscard]] QQuickWindow &window() const { return *m_window; }
    [[nodiscard]] bool isVisible() const override;
    void showAt(QPoint topLeft) override;
    void hide() override;

private:
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_content = nullptr;
};

} // namespace lexo
