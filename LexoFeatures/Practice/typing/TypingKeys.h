#pragma once

#include "LexoFeatures/Practice/drills/DrillKeyFilter.h"
#include "LexoFeatures/Practice/typing/PracticeViewModel.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class PracticeViewModel;

// The typing panel's keys: every key that reaches `target` (the panel, or an item in it that let
// the key go on) becomes a drill action by the rules of `TypingKeyRules`, done on `viewModel`; the
// peek and the pin belong to the practice screen, asked for by signal. A typed letter reaches the
// model with no script in between.
class TypingKeys : public lexo::DrillKeyFilter {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("LexoFeatures/Practice/typing/PracticeViewModel.h")
    Q_PROPERTY(lexo::PracticeViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    // The word's detail peeks (Tab held) and the card is pinned, as the practice screen has them.
    Q_PROPERTY(bool detailPeek MEMBER m_detailPeek NOTIFY detailPeekChanged)
    Q_PROPERTY(bool islandPinned MEMBER m_islandPinned NOTIFY islandPinnedChanged)
    // Keys click and misses buzz.
    Q_PROPERTY(bool keySound MEMBER m_keySound NOTIFY keySoundChanged)

public:
    using DrillKeyFilter::DrillKeyFilter;

    [[nodiscard]] PracticeViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(PracticeViewModel *viewModel);

Q_SIGNALS:
    void viewModelChanged();
    void detailPeekChanged();
    void islandPinnedChanged();
    void keySoundChanged();
    void pinRequested(bool value);

protected:
    [[nodiscard]] bool takes(const DrillKeyPress &press) const override;
    bool press(const DrillKeyPress &press) override;
    bool release(const DrillKeyPress &release) override;

private:
    QPointer<PracticeViewModel> m_viewModel;
    bool m_detailPeek = false;
    bool m_islandPinned = false;
    bool m_keySound = false;
};

} // namespace lexo
