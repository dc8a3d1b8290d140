#pragma once

#include "LexoPlatform/ErrorState.h"
#include "domain/library/LibraryGroupResponse.h"
#include "domain/library/LibraryWordResponse.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>

namespace lexo {

// What the practice drills need of the app-wide library: the account's groups and the words held per
// group, loads that never throw, and word on every change of its groups and of its content. The
// library store implements it; the drills take nothing else of the library.
class LibraryWords : public QObject {
    Q_OBJECT

public:
    using ContentObserver = std::function<void()>;

    using QObject::QObject;
    ~LibraryWords() override = default;

    [[nodiscard]] virtual const QList<LibraryGroupResponse> &groups() const = 0;
    // False while the groups were never loaded for this account (again false after a sign-out).
    [[nodiscard]] virtual bool groupsLoaded() const = 0;
    [[nodiscard]] virtual const QMap<QString, QList<LibraryWordResponse>> &wordsByGroup() const = 0;

    // What the last load of the groups met when it found no session (the China edition without one),
    // so that a screen tells it instead of an empty library; the default state otherwise.
    [[nodiscard]] virtual ErrorState missingSession() const { return {}; }

    // Cache first; with `force` false returns at once when the list is held.
    virtual QCoro::Task<> loadGroups(bool force) = 0;
    virtual QCoro::Task<> loadWords(QString groupID, bool force) = 0;

    // The observer runs after every change of the groups or words made behind the screen's back,
    // until it is removed by its token.
    virtual QUuid addContentObserver(ContentObserver observer) = 0;
    virtual void removeContentObserver(const QUuid &token) = 0;

Q_SIGNALS:
    // The groups changed, however: a load or refresh, a group created, renamed or deleted, a count.
    void groupsChanged();
    void groupsLoadedChanged();
    void missingSessionChanged();
};

} // namespace lexo
