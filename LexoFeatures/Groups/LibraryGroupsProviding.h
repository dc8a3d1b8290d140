#pragma once

#include "domain/library/LibraryGroupResponse.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace lexo {

// What the capture screen (and other screens outside the library) need of the app-wide library
// model: the account's groups in stored order, loads and refreshes that never throw, creating a group
// and the refresh after a change made to the library outside it. The library view model implements
// it; tests use a fake.
class LibraryGroupsProviding : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~LibraryGroupsProviding() override = default;

    [[nodiscard]] virtual QList<LibraryGroupResponse> groups() const = 0;

    // Cache first; with `force` false returns at once when groups are held. Failures stay in the
    // library's own error state.
    virtual QCoro::Task<> loadGroups(bool force) = 0;
    // Replaces the groups with the server's list; never throws.
    virtual QCoro::Task<> refreshGroups() = 0;
    // Creates the group on the server, puts it first when not held yet and returns it. Throws the
    // API client's errors.
    virtual QCoro::Task<LibraryGroupResponse> createGroup(QString name, QString color = {}) = 0;
    // A change of these groups' words made outside the library (a save, a move, a removal) was
    // accepted by the server, whose live event comes back to no one here: refreshes the groups (their
    // counts) and the words of each of them that is selected or loaded, then tells the library's
    // content observers (the drills). Never throws.
    virtual QCoro::Task<> refreshAfterWrite(QStringList groupIDs) = 0;
    // refreshAfterWrite() on a library model that may have gone meanwhile (none: nothing).
    static QCoro::Task<> reportWrite(QPointer<LibraryGroupsProviding> library, QStringList groupIDs);

Q_SIGNALS:
    void groupsChanged();
};

} // namespace lexo
