#pragma once

#include <QString>

namespace lexo {

// One server-sent event: the last "event" field of its block ("message" when there was none) and its
// "data" values joined with nothing between them.
struct SSEEvent {
    QString type;
    QString data;

    friend bool operator==(const SSEEvent &, const SSEEvent &) = default;
};

} // namespace lexo
