#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>

namespace lexo {

// The local copy of the archived ("mastered") practice item ids. Never throws: a failed read gives
// none, a failed write is logged and dropped.
class PracticeArchiveCaching {
public:
    virtual ~PracticeArchiveCaching() = default;
    // None when nothing was cached yet (or the cached value no longer decodes).
    virtual QCoro::Task<std::optional<QStringList>> cachedArchivedIds() = 0;
    // Stores `ids` as given: order and duplicates are kept.
    virtual QCoro::Task<> replaceArchivedIds(QStringList ids) = 0;
    virtual QCoro::Task<> clear() = 0;
};

} // namespace lexo
