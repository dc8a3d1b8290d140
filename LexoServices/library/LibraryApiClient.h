#pragma once

#include "LexoServices/library/LibraryApiClienting.h"

#include <QJsonObject>

#include <string_view>

namespace lexo {

class JsonWriter;

class ApiClient;

// The library and sharing endpoints over the main API client: "/api/vocabulary/favorites/groups…",
// "/api/share/library…" and "/api/share/mine". Answers are enveloped; their "data" is returned.
// Every id, code and share id goes into the path as one percent-encoded segment; an empty one, "."
// and ".." are refused with NetworkError::invalidURL before anything is sent.
class LibraryApiClient final : public LibraryApiClienting {
public:
    // Request bodies. Absent optionals are left out, never written as null.
    struct CreateGroupBody {
        QString name;
        std::optional<QString> description;
        std::optional<QString> color;
        std::optional<QString> parentId;
        bool isFolder = false;

        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;
    };

    struct UpdateGroupBody {
        std::optional<QString> name;
        std::optional<QString> description;
        std::optional<QString> color;
        std::optional<double> sortOrder;

        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;
    };

    struct AddWordBody {
        QString unitId;

        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;
    };

    struct WordIDsBody {
        QList<QString> wordIds;

        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;
    };

    struct ShareBody {
        QString groupId;
        std::optional<qint64> maxImports;

        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;
    };

    // "{}": a POST without content.
    struct EmptyBody {
        [[nodiscard]] QJsonObject toJson() const { return {}; }
    };

    // Acknowledgements: decoded to check the answer, then dropped.
    struct DeleteAck {
        static constexpr std::u16string_view typeName = u"DeleteAck";

        bool success = false;

        [[nodiscard]] static DeleteAck fromJson(const QJsonValue &value);
    };

    struct RevokeAck {
        static constexpr std::u16string_view typeName = u"RevokeAck";

        QString shareId;
        QString status;

        [[nodiscard]] static RevokeAck fromJson(const QJsonValue &value);
    };

    explicit LibraryApiClient(ApiClient &apiClient);

    QCoro::Task<QList<LibraryGroupResponse>> fetchGroups(std::optional<QDateTime> since) override;
    QCoro::Task<QList<LibraryWordResponse>> fetchWords(QString groupId) override;
    QCoro::Task<LibraryGroupResponse> createGroup(QString name, std::optional<QString> description,
        std::optional<QString> color, std::optional<QString> parentId, bool isFolder) override;
    QCoro::Task<LibraryGroupResponse> updateGroup(QString id, std::optional<QString> name,
        std::optional<QString> description, std::optional<QString> color, std::optional<double> sortOrder) override;
    // An answer whose envelope or acknowledgement says "success": false throws
    // NetworkError::httpStatus with the answer's status and body: the group is not reported deleted.
    QCoro::Task<void> deleteGroup(QString id) override;
    QCoro::Task<AddWordResponse> addWord(QString groupId, QString unitId) override;
    QCoro::Task<DeleteWordResponse> deleteWord(QString groupId, QString wordId) override;
    QCoro::Task<BatchMoveResponse> moveWords(QList<QString> wordIds, QString groupId) override;
    QCoro::Task<BatchRemoveResponse> removeWords(QString groupId, QList<QString> wordIds) override;
    QCoro::Task<ShareLibraryResult> createShare(QString groupId, std::optional<qint64> maxImports) override;
    QCoro::Task<SharePreviewResult> previewShare(QString code) override;
    QCoro::Task<ShareImportResult> importShare(QString code) override;
    QCoro::Task<ShareMineResult> fetchMyShares() override;
    QCoro::Task<void> revokeShare(QString shareId) override;

private:
    ApiClient &m_apiClient;
};

} // namespace lexo
