#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace lexo {

// The account's archived ("mastered") library items, which leave all three drills.
class ListeningArchiving {
public:
    virtual ~ListeningArchiving() = default;
    // In server order.
    virtual QCoro::Task<QList<QString>> fetchArchivedIds() = 0;
    // True archives the item, false restores it.
    virtual QCoro::Task<> setArchived(QString unitId, bool archived) = 0;
};

} // namespace lexo
