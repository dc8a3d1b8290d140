#pragma once

#include "LexoFeatures/Practice/drills/DrillKeyFilter.h"
#include "LexoFeatures/Practice/spelling/SpellingViewModel.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class SpellingViewModel;

// The spelling drill's keys: every key that reaches `target` (the answer field) becomes a drill
// action by the rules of `SpellingKeyRules`, done on `viewModel`; the peek, the keyboard focus and
// the information panel's scrolling belong to the view, asked for by signal.
class SpellingKeys : public lexo::DrillKeyFilter {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("LexoFeatures/Practice/spelling/SpellingViewModel.h")
    Q_PROPERTY(lexo::SpellingViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    // The view peeks (Tab held).
    Q_PROPERTY(bool peeking MEMBER m_peeking NOTIFY peekingChanged)
    // An input method is composing in the field: Return is its own.
    Q_PROPERTY(bool composing MEMBER m_composing NOTIFY composingChanged)

public:
    using DrillKeyFilter::DrillKeyFilter;

    [[nodiscard]] SpellingViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(SpellingViewModel *viewModel);

Q_SIGNALS:
    void viewModelChanged();
    void peekingChanged();
    void composingChanged();
    // Ctrl+Tab: the keys go to the items panel's rows.
    void itemsFocusRequested();
    // After a submit or a skip: the keys stay with (or come back to) the answer field.
    void fieldFocusRequested();
    // While peeking: the information panel moves one step of `key` (↑ ↓ PageUp PageDown).
    void scrollRequested(int key);

protected:
    [[nodiscard]] bool takes(const DrillKeyPress &press) const override;
    bool press(const DrillKeyPress &press) override;
    bool release(const DrillKeyPress &release) override;

private:
    QPointer<SpellingViewModel> m_viewModel;
    bool m_peeking = false;
    bool m_composing = false;
};

} // namespace lexo
