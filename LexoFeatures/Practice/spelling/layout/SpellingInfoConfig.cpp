/*
 * Makes the built-in layouts of the information panel and turns one layout into JSON and back.
 * `fromJson` reads the id through `uuidAt`, tells a built-in from a learner's layout by its seed,
 * and takes either a module list per type or one flat list. `writeJson` writes the per-type form
 * alone, so a layout read from a flat list changes form when it is next written.
 */
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoConfig.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

#include <QByteArray>

namespace lexo {

QString SpellingInfoConfig::uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> SpellingInfoConfig::uuidAt(const JsonReader &r, const char *key)
{
    const std::optional<QString> text = r.optional<QString>(key);
    if (!text)
        return std::nullopt;
    const QUuid id = QUuid::fromString(*text);
    if (id.isNull()) {
        // `fromString` gives a null id for text it cannot parse, so the all-zero UUID is rejected
        // here as well.
        JsonDecodingError error(JsonDecodingError::Kind::dataCorrupted, QStringLiteral("Not a UUID"));
        error.prependKey(QLatin1StringView(key));
        throw error;
    }
    return id;
}

QUuid SpellingInfoConfig::seedID(SpellingInfoLayout::Preset preset)
{
    const QByteArray bytes = rawValue(preset).toUtf8();
    quint64 h1 = 0xcbf29ce484222325ULL;
    quint64 h2 = 0x9e3779b97f4a7c15ULL;
    for (const char c : bytes) {
        const auto byte = quint64(quint8(c));
        h1 = (h1 ^ byte) * 0x100000001b3ULL;
        h2 = (h2 + byte) * 0xff51afd7ed558ccdULL;
    }
    QByteArray uuid(16, '\0');
    for (int i = 0; i < 8; ++i) {
        uuid[i] = char(quint8(h1 >> (56 - 8 * i)));
        uuid[8 + i] = char(quint8(h2 >> (56 - 8 * i)));
    }
    // Sets the version and variant bits over the hash: 0xAB in byte 6 becomes 0x4B, 0xFF in byte 8
    // becomes 0xBF.
    uuid[6] = char((quint8(uuid[6]) & 0x0F) | 0x40);
    uuid[8] = char((quint8(uuid[8]) & 0x3F) | 0x80);
    return QUuid::fromRfc4122(uuid);
}

SpellingInfoConfig SpellingInfoConfig::builtIn(SpellingInfoLayout::Preset preset, const QUuid &id)
{
    return SpellingInfoConfig { id, std::nullopt, preset,
        SpellingModulesByType::splitting(SpellingInfoLayout::presetModules(preset)), false };
}

SpellingInfoConfig SpellingInfoConfig::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    SpellingInfoConfig config;
    // Without a stored id, decoding the same text twice gives two different ids.
    config.id = uuidAt(r, "id").value_or(QUuid::createUuid());
    config.customName = r.optional<QString>("customName");
    if (const std::optional<QString> seed = r.lenient<QString>("seed")) {
        config.seed = fromRawValue<SpellingInfoLayout::Preset>(*seed);
        // An unknown preset leaves `seed` empty, just like a learner's own layout; the flag keeps
        // the two apart for `SpellingInfoConfigSet::upgradeToVersion2`.
        config.orphanedSeed = !config.seed.has_value();
    }
    if (const auto byType = r.optional<SpellingModulesByType>("modulesByType"))
        config.modulesByType = *byType;
    else
        config.modulesByType = SpellingModulesByType::splitting(
            r.optional<QList<SpellingInfoModule>>("modules").value_or(QList<SpellingInfoModule>()));
    return config;
}

void SpellingInfoConfig::writeJson(JsonWriter &w) const
{
    w.write("id", uuidText(id));
    w.write("customName", customName);
    w.write("seed", seed);
    w.write("modulesByType", modulesByType);
}

QJsonObject SpellingInfoConfig::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
