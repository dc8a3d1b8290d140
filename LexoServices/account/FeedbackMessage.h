#pragma once

#include <QJsonObject>
#include <QString>

#include <string_view>

namespace lexo {

class JsonWriter;

// One message of the feedback thread. Identified by its id.
struct FeedbackMessage {
    static constexpr std::u16string_view typeName = u"FeedbackMessage";

    QString id;
    // "user", "system" or a developer.
    QString sender;
    QString content;
    QString createdAt;

    [[nodiscard]] bool isFromUser() const { return sender == u"user"; }
    [[nodiscard]] bool isSystem() const { return sender == u"system"; }

    [[nodiscard]] static FeedbackMessage fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const FeedbackMessage &, const FeedbackMessage &) = default;
};

} // namespace lexo
