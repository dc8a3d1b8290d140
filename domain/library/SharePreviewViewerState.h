#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// How the backend saw the user asking for a preview.
struct SharePreviewViewerState {
    static constexpr std::u16string_view typeName = u"SharePreviewViewerState";

    bool isAuthenticated = false;

    [[nodiscard]] static SharePreviewViewerState fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const SharePreviewViewerState &, const SharePreviewViewerState &) = default;
};

} // namespace lexo
