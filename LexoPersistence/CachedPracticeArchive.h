#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace lexo {

// The ids of the archived practice items, as a JSON array in the one row keyed singletonKey.
struct CachedPracticeArchive {
    static constexpr QStringView singletonKey = u"practice-archive";

    QString key; // unique
    QString payloadJSON;
    QDateTime cachedAt;
};

} // namespace lexo
