#pragma once

#include "LexoServices/account/FeedbackMessage.h"
#include "LexoServices/account/FeedbackThread.h"

#include <QJsonObject>
#include <QList>

#include <string_view>

namespace lexo {

class JsonWriter;

// The opened thread with its messages in server order.
struct FeedbackThreadResponse {
    static constexpr std::u16string_view typeName = u"FeedbackThreadResponse";

    FeedbackThread thread;
    QList<FeedbackMessage> messages;
    // Developer messages the user has not read yet.
    bool hasUnreadDevMessages = false;

    [[nodiscard]] static FeedbackThreadResponse fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const FeedbackThreadResponse &, const FeedbackThreadResponse &) = default;
};

} // namespace lexo
