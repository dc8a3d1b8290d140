#pragma once

namespace lexo {

// The colour of a toast.
enum class FeedbackTone { success, error, info };

} // namespace lexo
