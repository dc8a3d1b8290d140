#pragma once

#include "LexoPlatform/MonotonicClock.h"
#include "LexoPlatform/desktop/WindowAlert.h"
#include "LexoPlatform/desktop/WindowSummons.h"

namespace lexo::test {

// Brings windows of the test forward as the application does, with Qt's own attention request and
// the grace on the system's clock.
struct QtAlertSummons {
    WindowAlert attention;
    MonotonicClock clock;
    WindowSummons summons { attention, clock };
};

} // namespace lexo::test
