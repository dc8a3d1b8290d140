#pragma once

#include "LexoFeatures/Practice/spelling/layout/SpellingInfoLayout.h"
#include "LexoFeatures/Practice/spelling/layout/SpellingModulesByType.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

namespace lexo {

class JsonReader;
class JsonWriter;

// One named layout of the information panel (the built-in "full" and "hint", or one of the learner's
// own), with a module list per content type.
struct SpellingInfoConfig {
    // A built-in's id is derived from its preset; the learner's layouts have random ids.
    QUuid id;
    // The learner's name for the layout; absent for a built-in until it is named.
    std::optional<QString> customName;
    // Which built-in this is; absent for the learner's own.
    std::optional<SpellingInfoLayout::Preset> seed;
    SpellingModulesByType modulesByType;
    // The stored seed named no known preset (set by decoding only, never stored).
    bool orphanedSeed = false;

    // The id of the layout migrated from the older single-layout form.
    static inline const QUuid legacyID = QUuid(QStringLiteral("A47C0DED-0000-4000-8000-000000000001"));

    // The fixed id of a built-in: two 64-bit hashes of the preset's raw value, shaped as a version 4
    // UUID.
    [[nodiscard]] static QUuid seedID(SpellingInfoLayout::Preset preset);
    // A built-in layout under `id`: no name, that seed, the preset's modules split per type.
    [[nodiscard]] static SpellingInfoConfig builtIn(SpellingInfoLayout::Preset preset, const QUuid &id);

    // The stored form of an id: upper case, with hyphens, without braces.
    [[nodiscard]] static QString uuidText(const QUuid &id);
    // The id under `key`: none when absent or null; any text that parses as a UUID; anything else
    // throws JsonDecodingError.
    [[nodiscard]] static std::optional<QUuid> uuidAt(const JsonReader &r, const char *key);

    // "id" (a fresh random id when absent), "customName", a lenient "seed", "modulesByType" (else
    // "modules" split per type, else three empty lists).
    [[nodiscard]] static SpellingInfoConfig fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const SpellingInfoConfig &, const SpellingInfoConfig &) = default;
};

} // namespace lexo
