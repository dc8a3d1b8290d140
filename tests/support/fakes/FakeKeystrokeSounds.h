#pragma once

#include "LexoServices/audio/KeystrokeSounding.h"

#include <QStringList>

namespace lexo::test {

// Keystroke sounds written down instead of played: "click" or "error", in order.
class FakeKeystrokeSounds final : public KeystrokeSounding {
public:
    QStringList played;

    void playClick() override { played.append(QStringLiteral("click")); }
    void playError() override { played.append(QStringLiteral("error")); }
};

} // namespace lexo::test
