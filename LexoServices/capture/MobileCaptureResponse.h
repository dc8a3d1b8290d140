#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

// The answer to a mobile-capture upload (a bare object, not enveloped). Lenient: each list that is
// missing, null, not an array or holds one bad element decodes as empty; only a body that is not an
// object fails.
struct MobileCaptureResponse {
    static constexpr std::u16string_view typeName = u"MobileCaptureResponse";

    struct SavedItem {
        static constexpr std::u16string_view typeName = u"MobileCaptureResponse.SavedItem";

        QString clientId;
        QString unitId;
        // "CASE_1_DUPLICATE", "CASE_2_MERGE_SENSES", …
        std::optional<QString> dedupeCase;
        std::optional<qint64> mergedSenseCount;

        [[nodiscard]] static SavedItem fromJson(const QJsonValue &value);

        friend bool operator==(const SavedItem &, const SavedItem &) = default;
    };

    struct FailedItem {
        static constexpr std::u16string_view typeName = u"MobileCaptureResponse.FailedItem";

        QString clientId;
        std::optional<QString> error;

        [[nodiscard]] static FailedItem fromJson(const QJsonValue &value);

        friend bool operator==(const FailedItem &, const FailedItem &) = default;
    };

    QList<SavedItem> savedItems;
    QList<FailedItem> failedItems;

    [[nodiscard]] static MobileCaptureResponse fromJson(const QJsonValue &value);

    friend bool operator==(const MobileCaptureResponse &, const MobileCaptureResponse &) = default;
};

} // namespace lexo
