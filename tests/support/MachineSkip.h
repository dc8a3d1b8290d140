#pragma once

#include <gtest/gtest.h>

// Skips a test for what this machine lacks or holds (no sound output, no session bus, a microphone
// that is there), which no display changes. Any other test that skips on the offscreen platform
// must run under Xvfb instead: scripts/check-xvfb-runs.sh tells the two apart by this mark in the
// test's output. Stream the reason after it.
#define LEXO_SKIP_FOR_THIS_MACHINE() GTEST_SKIP() << "[this machine] "
