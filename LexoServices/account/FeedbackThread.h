#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// The user's one conversation thread with the developers. Timestamps stay the server's text.
struct FeedbackThread {
    static constexpr std::u16string_view typeName = u"FeedbackThread";

    QString id;
    QString status;
    QString createdAt;
    std::optional<QString> userLastReadAt;
    std::optional<QString> devLastReadAt;

    [[nodiscard]] static FeedbackThread fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const FeedbackThread &, const FeedbackThread &) = default;
};

} // namespace lexo
