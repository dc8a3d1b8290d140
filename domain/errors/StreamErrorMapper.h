#pragma once

#include "domain/errors/SyncError.h"

#include <optional>

namespace lexo {

// Turns the "error" event of a streamed response into the error that ends the stream.
class StreamErrorMapper {
public:
    StreamErrorMapper() = delete;

    // Always a SyncError::streamAborted whose reason is "[code] message" when a code is present
    // (an empty one counts), else the message.
    [[nodiscard]] static SyncError map(const QString &message, const std::optional<QString> &code);
};

} // namespace lexo
