#pragma once

namespace lexo {

// What a caller may offer the user to get past an error.
enum class RecoveryAction { retry, signInAgain, relaunchApp, contactSupport, checkNetwork, clearCacheAndRetry, none };

} // namespace lexo
