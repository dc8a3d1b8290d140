#pragma once

#include <QString>

#include <optional>

namespace lexo {

// One Chinese sense with its part of speech as the backend gives it ("n.", "v.").
struct LexoGlossMeaning {
    QString translation;
    std::optional<QString> partOfSpeech;

    friend bool operator==(const LexoGlossMeaning &, const LexoGlossMeaning &) = default;
};

} // namespace lexo
