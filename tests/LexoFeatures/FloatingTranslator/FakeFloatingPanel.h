#pragma once

#include "LexoFeatures/FloatingTranslator/FloatingPanelMaking.h"
#include "LexoFeatures/FloatingTranslator/FloatingPanelWindowing.h"

#include <QStringList>

#include <utility>

namespace lexo::test {

// A panel that only records: what the controller asked of it goes into the shared `log`
// ("show", "activate <activation>", "hide"); the test moves the focus by hand.
class FakeFloatingPanel final : public FloatingPanelWindowing {
public:
    explicit FakeFloatingPanel(QStringList &log)
        : m_log(log)
    {
    }

    bool visible = false;
    bool active = false;
    // An activation request takes the focus at once; otherwise only takeFocus() gives it.
    bool activatesAtOnce = true;
    // The focus went to one of the panel's own dialogs or popups.
    bool focusInChild = false;

    [[nodiscard]] bool isVisible() const override { return visible; }
    [[nodiscard]] bool isActive() const override { return active; }
    void show() override
    {
        m_log.append(QStringLiteral("show"));
        visible = true;
    }
    void activate(const QString &activation) override
    {
        m_log.append(QStringLiteral("activate ") + activation);
        if (activatesAtOnce)
            setActive(true);
    }
    void hide() override
    {
        m_log.append(QStringLiteral("hide"));
        visible = false;
        setActive(false);
    }
    [[nodiscard]] bool focusIsInPanelOrChild() const override { return focusInChild; }

    // Another window took the focus.
    void loseFocus()
    {
        setActive(false);
        Q_EMIT deactivated();
    }
    // The desktop gave the panel the focus it asked for.
    void takeFocus() { setActive(true); }

private:
    void setActive(bool next)
    {
        if (std::exchange(active, next) != next)
            Q_EMIT activeChanged();
    }

    QStringList &m_log;
};

// Makes fake panels, keeping the newest.
class FakeFloatingPanels final : public FloatingPanelMaking {
public:
    QStringList log;
    int made = 0;
    FakeFloatingPanel *panel = nullptr;
    // Whether the panels made take the focus as soon as they ask for it.
    bool activatesAtOnce = true;

    [[nodiscard]] std::unique_ptr<FloatingPanelWindowing> makePanel(FloatingTranslatorController &) override
    {
        ++made;
        auto fresh = std::make_unique<FakeFloatingPanel>(log);
        fresh->activatesAtOnce = activatesAtOnce;
        panel = fresh.get();
        return fresh;
    }
};

} // namespace lexo::test
