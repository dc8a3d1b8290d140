#pragma once

#include "domain/capture/CaptureTurnWire.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace lexo {

// The local copy of the capture timeline. Never throws: a failed read gives an empty list, a failed
// write is logged and dropped.
class CaptureCaching {
public:
    virtual ~CaptureCaching() = default;
    // Every cached turn that still decodes, oldest client creation time first.
    virtual QCoro::Task<QList<CaptureTurnWire>> cachedTurns() = 0;
    // Replaces the whole cached timeline with `turns`.
    virtual QCoro::Task<> replaceTurns(QList<CaptureTurnWire> turns) = 0;
    virtual QCoro::Task<> clear() = 0;
};

} // namespace lexo
