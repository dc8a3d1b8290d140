#pragma once

#include "domain/library/LibraryGroupResponse.h"
#include "domain/library/LibraryWordResponse.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace lexo {

// The local copy of the library: the group list and each group's words. Never throws: a failed read
// gives an empty list, a failed write is logged and dropped.
class LibraryCaching {
public:
    virtual ~LibraryCaching() = default;
    // The cached groups that still decode, in the order they were written.
    virtual QCoro::Task<QList<LibraryGroupResponse>> cachedGroups() = 0;
    // Replaces the group list; no word is touched.
    virtual QCoro::Task<> replaceGroups(QList<LibraryGroupResponse> groups) = 0;
    // The cached words of one group that still decode, in the order they were written.
    virtual QCoro::Task<QList<LibraryWordResponse>> cachedWords(QString groupID) = 0;
    // The first `count` cached words of one group, in the same order (fewer when rows do not decode):
    // what a long list shows while the whole of it is read.
    virtual QCoro::Task<QList<LibraryWordResponse>> firstCachedWords(QString groupID, qsizetype count) = 0;
    // Replaces the words of `groupID`; other groups' words stay.
    virtual QCoro::Task<> replaceWords(QList<LibraryWordResponse> words, QString groupID) = 0;
    // Drops every cached group and word.
    virtual QCoro::Task<> clear() = 0;
};

} // namespace lexo
