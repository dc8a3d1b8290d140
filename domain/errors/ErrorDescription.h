#pragma once

#include <QString>

#include <exception>

namespace lexo {

// An error as one log line shows it. A LexoError: its code, then its "detail" diagnostic when there
// is one (a decoding failure's text); other diagnostics (response bodies) stay out, as they may echo
// user text. Any other exception: its what().
[[nodiscard]] QString errorDescription(const std::exception &error);
// The same for whatever a task threw.
[[nodiscard]] QString errorDescription(const std::exception_ptr &error);

} // namespace lexo
