#pragma once

#include "domain/library/LibraryGroupResponse.h"
#include "domain/library/LibraryWordResponse.h"

#include <QCoro/QCoroTask>

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// The reads of the user's library on the backend, and nothing that changes it: what a screen outside
// the library may ask the server for itself. Every change of the library goes through the library
// model's one writer. Both throw the API client's errors.
class LibraryReading {
public:
    virtual ~LibraryReading() = default;

    // Groups changed since the date, or all of them.
    virtual QCoro::Task<QList<LibraryGroupResponse>> fetchGroups(std::optional<QDateTime> since) = 0;
    virtual QCoro::Task<QList<LibraryWordResponse>> fetchWords(QString groupId) = 0;
};

} // namespace lexo
