/*
 * Gathers the library, owner, viewer state and sample words of a share preview into one value. The
 * parts are held by value, which is why their headers are included here while JsonWriter needs
 * just a forward declaration.
 */
#pragma once

#include "domain/library/SharePreviewLibrary.h"
#include "domain/library/SharePreviewOwner.h"
#include "domain/library/SharePreviewViewerState.h"
#include "domain/library/SharePreviewWord.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

// The answer to previewing a share.
struct SharePreviewResult {
    static constexpr std::u16string_view typeName = u"SharePreviewResult";

    SharePreviewLibrary library;
    SharePreviewOwner owner;
    SharePreviewViewerState viewerState;
    // Compared in order, so equal words in another sequence make previews unequal.
    QList<SharePreviewWord> words;

    [[nodiscard]] static SharePreviewResult fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const SharePreviewResult &, const SharePreviewResult &) = default;
};

} // namespace lexo
