#pragma once

#include "LexoPlatform/ErrorState.h"
#include "domain/library/LibraryGroupResponse.h"
#include "domain/library/LibraryWordResponse.h"
#include "domain/library/ShareImportResult.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

namespace lexo {

class FeedbackCenter;
class LibraryStore;
class LibraryWriter;

// The library's changes on the server (sent through the library's one writer), mirrored in its store. Group operations
// change the lists once the server accepted them; word operations change them at once, with the groups' word counts,
// and undo by word id when the server call fails; once the server accepted one, the store's content
// observers (the drills) hear of it, since the live event it causes comes back to no one here. Every operation throws
// the service's error after settling the store; work that resumes under another account epoch changes nothing.
class LibraryMutations final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the library view model")

public:
    // Both outlive this; without a feedback centre the batch operations report nothing.
    LibraryMutations(
        LibraryStore &store, LibraryWriter &writer, FeedbackCenter *feedbackCenter, QObject *parent = nullptr);

    // Puts the new group first when not held yet and returns it.
    QCoro::Task<LibraryGroupResponse> createGroup(QString name, QString color = {});
    QCoro::Task<> renameGroup(LibraryGroupResponse group, QString name);
    // Drops the group and its word list once the server deleted it, and tells the content observers.
    QCoro::Task<> deleteGroup(LibraryGroupResponse group);
    // Imports a shared library; the group that got its words is listed first when not held yet (named
    // as the answer names it until the groups are read again), and the content observers are told.
    QCoro::Task<ShareImportResult> importShare(QString code);
    QCoro::Task<> deleteWord(LibraryWordResponse word, QString groupID);
    // Prepends the word to the target list when it is loaded and lacks it.
    QCoro::Task<> moveWord(LibraryWordResponse word, QString from, QString to);
    // A batch: the server's counts and lists are fetched again after it succeeded, with a toast.
    QCoro::Task<> moveWords(QSet<QString> ids, QString from, QString to);
    QCoro::Task<> removeWords(QSet<QString> ids, QString groupID);

    // Runs a change the screen asked for and tells how it ended: nothing when it succeeded, else its
    // failure as the screen shows it (failureState(): ours as it is, anything else told as
    // `otherwise`, the change's own "try again" text).
    static QCoro::Task<std::optional<ErrorState>> attempt(std::function<QCoro::Task<>()> change, QString otherwise);
    // attempt() with the library's "try again" text.
    static QCoro::Task<std::optional<ErrorState>> attempt(std::function<QCoro::Task<>()> change);

private:
    // A word taken out of a group's list, with the index it had.
    struct RemovedWord {
        LibraryWordResponse word;
        qint64 index = 0;
    };

    // How the server took a call: its refusal, or none once it accepted it.
    struct Verdict {
        std::exception_ptr refusal;
    };
    template <class Answer> static QCoro::Task<Verdict> verdict(QCoro::Task<Answer> call);
    std::optional<RemovedWord> removeWord(const QString &wordID, const QString &groupID);
    // Takes the words with these ids out of a held list, in this order.
    QList<RemovedWord> takeWords(const QList<QString> &ids, const QString &groupID);
    void insertWords(const QList<RemovedWord> &records, const QString &groupID);
    // Drops the words with these ids from a held list.
    void dropWords(const QSet<QString> &ids, const QString &groupID);
    // Moves a group's word count by `delta` at once (never below zero), while the server's own count
    // is fetched; a group without a count is left alone.
    void shiftWordCount(const QString &groupID, qint64 delta);

    LibraryStore &m_store;
    LibraryWriter &m_writer;
    FeedbackCenter *m_feedbackCenter;
};

} // namespace lexo
