#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class PracticeViewModel;

// The typing panel's keys: every key that reaches `target` (the panel, or an item in it that let
// the key go on) becomes a drill action by the rules of `TypingKeyRules`, done on `viewModel`; the
// peek and the pin belong to the practice screen, asked for by signal. The keys are taken before
// the target's own handlers, in C++: a typed letter reaches the model with no script in between,
// and what the shortcut override consumes is what the press does.
class TypingKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("LexoFeatures/Practice/typing/PracticeViewModel.h")
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(lexo::PracticeViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    // The word's detail peeks (Tab held) and the card is pinned, as the practice screen has them.
    Q_PROPERTY(bool detailPeek MEMBER m_detailPeek NOTIFY detailPeekChanged)
    Q_PROPERTY(bool islandPinned MEMBER m_islandPinned NOTIFY islandPinnedChanged)
    // Keys click and misses buzz.
    Q_PROPERTY(bool keySound MEMBER m_keySound NOTIFY keySoundChanged)

public:
    using QObject::QObject;

    [[nodiscard]] QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);
    [[nodiscard]] PracticeViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(PracticeViewModel *viewModel);

Q_SIGNALS:
    void targetChanged();
    void viewModelChanged();
    void detailPeekChanged();
    void islandPinnedChanged();
    void keySoundChanged();
    void peekRequested(bool value);
    void pinRequested(bool value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Handles a press; true when the panel consumed it.
    bool press(const QKeyEvent &event);

    QPointer<QQuickItem> m_target;
    QPointer<PracticeViewModel> m_viewModel;
    bool m_detailPeek = false;
    bool m_islandPinned = false;
    bool m_keySound = false;
};

} // namespace lexo
