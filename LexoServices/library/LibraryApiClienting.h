#pragma once

#include "LexoServices/library/LibraryReading.h"
#include "domain/library/AddWordResponse.h"
#include "domain/library/BatchMoveResponse.h"
#include "domain/library/BatchRemoveResponse.h"
#include "domain/library/DeleteWordResponse.h"
#include "domain/library/LibraryGroupResponse.h"
#include "domain/library/ShareImportResult.h"
#include "domain/library/ShareLibraryResult.h"
#include "domain/library/ShareMineResult.h"
#include "domain/library/SharePreviewResult.h"

#include <QCoro/QCoroTask>

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// The user's library groups, their changes and the sharing of them on the backend: the reads, and
// what the library model's writer and the library screen's sharing send. Every operation throws the
// API client's errors; ids, codes and share ids are the server's (or the share-code parser's) as given.
class LibraryApiClienting : public LibraryReading {
public:
    virtual QCoro::Task<LibraryGroupResponse> createGroup(QString name, std::optional<QString> description,
        std::optional<QString> color, std::optional<QString> parentId, bool isFolder)
        = 0;
    // Only the given fields change.
    virtual QCoro::Task<LibraryGroupResponse> updateGroup(QString id, std::optional<QString> name,
        std::optional<QString> description, std::optional<QString> color, std::optional<double> sortOrder)
        = 0;
    virtual QCoro::Task<void> deleteGroup(QString id) = 0;
    virtual QCoro::Task<AddWordResponse> addWord(QString groupId, QString unitId) = 0;
    virtual QCoro::Task<DeleteWordResponse> deleteWord(QString groupId, QString wordId) = 0;
    // Moves the words into `groupId`.
    virtual QCoro::Task<BatchMoveResponse> moveWords(QList<QString> wordIds, QString groupId) = 0;
    // Takes the words out of `groupId`.
    virtual QCoro::Task<BatchRemoveResponse> removeWords(QString groupId, QList<QString> wordIds) = 0;
    // A long-lived share without `maxImports`; 1 for a single-use one.
    virtual QCoro::Task<ShareLibraryResult> createShare(QString groupId, std::optional<qint64> maxImports) = 0;
    virtual QCoro::Task<SharePreviewResult> previewShare(QString code) = 0;
    virtual QCoro::Task<ShareImportResult> importShare(QString code) = 0;
    virtual QCoro::Task<ShareMineResult> fetchMyShares() = 0;
    virtual QCoro::Task<void> revokeShare(QString shareId) = 0;
};

} // namespace lexo
