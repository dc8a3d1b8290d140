#pragma once

#include "LexoFeatures/WordDetail/CaptureDetail.h"
#include "domain/library/LibraryWordResponse.h"
#include "domain/word/DetailContentType.h"

#include <QMap>
#include <QString>

#include <optional>

namespace lexo {

// The layout editor's preview words: one library word with its detail per content type, from the
// JSON resource "spelling-preview-samples.json" ({"word", "phrase", "sentence"}, each {"entry": a
// library word in its wire form, "detail": the detail fields, each optional}). Read once per process;
// a file that fails to read or decode anywhere gives no samples at all.
class SpellingPreviewSamples {
public:
    SpellingPreviewSamples() = delete;

    struct Sample {
        LibraryWordResponse entry;
        CaptureDetail detail;
        friend bool operator==(const Sample &, const Sample &) = default;
    };

    static inline const QString resourcePath = QStringLiteral(":/lexo/features/practice/spelling-preview-samples.json");

    // The shipped sample of a content type; none when the resource could not be read.
    [[nodiscard]] static std::optional<Sample> sample(DetailContentType type);
    // All three samples of the file at `path`, or none.
    [[nodiscard]] static QMap<DetailContentType, Sample> load(const QString &path);
};

} // namespace lexo
