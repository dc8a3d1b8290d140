#pragma once

#include "LexoServices/capture/MobileCaptureItem.h"
#include "LexoServices/capture/MobileCaptureResponse.h"
#include "domain/library/LibraryGroupResponse.h"
#include "domain/library/LibraryWordResponse.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace lexo {

// What the capture screen, the chat's word cards and other screens outside the library need of the
// app-wide library model: the account's groups in stored order, loads and refreshes that never throw,
// creating a group, and the one way they change the library's words (a `LibraryWriter` the model
// owns): each change the server accepted reads the groups it changed again and tells the library's
// content observers. The library view model implements it; tests use a fake over a real writer.
class LibraryGroupsProviding : public QObject {
    Q_OBJECT

public:
    // How a move ended once the word reached its new group: the refusal of taking it out of the
    // old one (none: moved), the word then in both.
    struct Move {
        std::exception_ptr removalFailure;
    };

    // A word as a group of the library holds it.
    struct Holding {
        LibraryGroupResponse group;
        LibraryWordResponse word;
    };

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

    // Where the library holds the word now (trimmed, without case): the first of its groups, in
    // order (`groupFirst` before the others when listed), whose list holds it, the lists it does not
    // hold read first (cache first); none when no group holds it or a list could not be read. Never
    // throws.
    virtual QCoro::Task<std::optional<Holding>> findWord(QString word, QString groupFirst) = 0;

    // The library's words changed from outside it (LibraryWriter says what each does and throws).
    virtual QCoro::Task<MobileCaptureResponse> saveCaptured(
        MobileCaptureItem item, QString groupID, QStringList leftGroupIDs)
        = 0;
    virtual QCoro::Task<> removeWord(QString groupID, QString wordID) = 0;
    virtual QCoro::Task<Move> moveWord(QString wordID, std::optional<QString> from, QString to) = 0;

Q_SIGNALS:
    void groupsChanged();
    // The library's words changed, however: a write from here, a removal in the library, another
    // device's change through the live events, a list read again that differed.
    void contentChanged();

protected:
    friend class LibraryWriter;
    // A change of these groups' words the writer sent was accepted by the server: refreshes the
    // groups (their counts) and the words of each of them that is selected or loaded, then tells the
    // library's content observers (the drills). Never throws.
    virtual QCoro::Task<> refreshAfterWrite(QStringList groupIDs) = 0;
};

} // namespace lexo
