#pragma once

#include <QString>

#include <exception>

namespace lexo {

class LexoError;

// An error as one log line shows it: the code, then the "detail" diagnostic when there is one (a
// decoding failure's text). Other diagnostics (response bodies) stay out: they may echo user text.
[[nodiscard]] QString errorDescription(const LexoError &error);
// The same for whatever a task threw; a foreign exception shows its what().
[[nodiscard]] QString errorDescription(const std::exception_ptr &error);

} // namespace lexo
