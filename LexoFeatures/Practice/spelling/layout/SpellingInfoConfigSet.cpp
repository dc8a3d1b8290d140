/*
 * Reads the stored set of panel layouts, brings older forms up to date, edits it and writes it
 * back as JSON text. `decoded` tries the text as a set, then as the older single layout, and falls
 * back to the built-ins. A set passes through the upgrade steps its stored version calls for and
 * then `normalize`, which gives it a layout and a valid active id. The edits that can break that
 * rule end with `normalize` too; the others change a layout in place or just reorder the list.
 */
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoConfigSet.h"

#include "domain/json/JsonCoding.h"
#include "domain/json/JsonDecodingError.h"
#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

#include <algorithm>

namespace lexo {

namespace {

using SpellingPreset = SpellingInfoLayout::Preset;

// The order matters: `seeded` makes the first preset active, and `upgradeToVersion2` puts the
// built-ins in this order.
const SpellingPreset kSpellingPresets[] = { SpellingPreset::full, SpellingPreset::hint };

} // namespace

SpellingInfoConfigSet SpellingInfoConfigSet::seeded()
{
    SpellingInfoConfigSet set;
    for (const SpellingPreset preset : kSpellingPresets)
        set.configs.append(SpellingInfoConfig::builtIn(preset, SpellingInfoConfig::seedID(preset)));
    set.activeID = set.configs.first().id;
    set.seededVersion = currentVersion;
    set.normalize();
    return set;
}

SpellingInfoConfigSet SpellingInfoConfigSet::decoded(const QString &text)
{
    if (text.isEmpty())
        return seeded();
    const QByteArray data = text.toUtf8();
    try {
        SpellingInfoConfigSet set = fromJsonData<SpellingInfoConfigSet>(data);
        // The stored version stays unchanged until the last step, so each test sees the original
        // number: version 1 runs all three upgrades in order, version 3 just the last, and version
        // 4 none.
        if (set.seededVersion <= 1)
            set.upgradeToVersion2();
        if (set.seededVersion <= 2)
            set.upgradeToVersion3();
        if (set.seededVersion <= 3) {
            set.upgradeToVersion4();
            set.seededVersion = currentVersion;
        }
        set.normalize();
        return set;
    } catch (const JsonDecodingError &) {
    }
    // Reached when the text did not decode as a set; the empty handler above lets control fall
    // through to the single-layout form.
    try {
        return migrated(fromJsonData<SpellingInfoLayout>(data));
    } catch (const JsonDecodingError &) {
        return seeded();
    }
}

SpellingInfoConfigSet SpellingInfoConfigSet::migrated(const SpellingInfoLayout &layout)
{
    SpellingInfoConfigSet set = seeded();
    const std::optional<SpellingPreset> preset = SpellingInfoLayout::matching(layout.modules);
    // Two empty optionals compare equal, so without the test of `preset`, modules that fit no
    // preset would match a layout that has no seed.
    const auto builtIn = std::ranges::find_if(
        set.configs, [&preset](const SpellingInfoConfig &config) { return preset && config.seed == preset; });
    if (builtIn != set.configs.cend()) {
        set.activeID = builtIn->id;
    } else {
        set.configs.prepend(SpellingInfoConfig { SpellingInfoConfig::legacyID, std::nullopt, std::nullopt,
            SpellingModulesByType::splitting(layout.modules), false });
        set.activeID = SpellingInfoConfig::legacyID;
    }
    set.normalize();
    return set;
}

QString SpellingInfoConfigSet::encoded() const
{
    return QString::fromUtf8(toJsonData(*this));
}

// The empty list is handled first because the fallback for the active id needs a first layout.
void SpellingInfoConfigSet::normalize()
{
    if (configs.isEmpty())
        configs.append(
            SpellingInfoConfig::builtIn(SpellingPreset::full, SpellingInfoConfig::seedID(SpellingPreset::full)));
    if (!find(activeID))
        activeID = configs.first().id;
}

// The reference points into `configs`, so it must not be kept across a change to the list.
const SpellingInfoConfig &SpellingInfoConfigSet::activeConfig() const
{
    const auto active
        = std::ranges::find_if(configs, [this](const SpellingInfoConfig &config) { return config.id == activeID; });
    return active != configs.cend() ? *active : configs.first();
}

QList<SpellingInfoModule> SpellingInfoConfigSet::modules(DetailContentType type) const
{
    return activeConfig().modulesByType[type];
}

// An id that names no layout ends with the first layout active, not the one active before.
void SpellingInfoConfigSet::setActive(const QUuid &id)
{
    activeID = id;
    normalize();
}

void SpellingInfoConfigSet::setModules(const QList<SpellingInfoModule> &modules, DetailContentType type)
{
    if (SpellingInfoConfig *active = find(activeID))
        active->modulesByType[type] = modules;
}

void SpellingInfoConfigSet::copyActiveToOtherTypes(DetailContentType source)
{
    if (SpellingInfoConfig *active = find(activeID))
        active->modulesByType.copyToOtherTypes(source);
}

void SpellingInfoConfigSet::rename(const QUuid &id, const QString &name)
{
    SpellingInfoConfig *config = find(id);
    if (!config)
        return;
    const QString trimmed = name.trimmed();
    config->customName = trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

// The copy drops the seed, so a copied built-in counts as the learner's own and `restoreSeeds`
// does not take it for the built-in.
std::optional<QUuid> SpellingInfoConfigSet::duplicate(const QUuid &source, const QString &name)
{
    const auto original
        = std::ranges::find_if(configs, [&source](const SpellingInfoConfig &config) { return config.id == source; });
    if (original == configs.cend())
        return std::nullopt;
    const SpellingInfoConfig copy { QUuid::createUuid(), name, std::nullopt, original->modulesByType, false };
    // `copy` was made before this insertion, which may move the elements and leave `original`
    // dangling. A source at index 1 gets its copy at index 2.
    configs.insert(std::distance(configs.begin(), original) + 1, copy);
    activeID = copy.id;
    normalize();
    return copy.id;
}

void SpellingInfoConfigSet::addLayout(const QString &name)
{
    const SpellingInfoConfig added { QUuid::createUuid(), name, std::nullopt, {}, false };
    configs.append(added);
    activeID = added.id;
    normalize();
}

// Removing the active layout makes the first one left active; removing the last one brings in the
// built-in full layout with its fixed id.
void SpellingInfoConfigSet::remove(const QUuid &id)
{
    configs.removeIf([&id](const SpellingInfoConfig &config) { return config.id == id; });
    normalize();
}

// With layouts A B C D, offsets 2 and 0 and destination 3, A and C are taken out, leaving B D.
// Both stood before the destination, so they go in at 3 - 2 = 1, giving B A C D. The active id
// still names the same layout, so no `normalize` is needed.
void SpellingInfoConfigSet::move(const QList<qsizetype> &offsets, qsizetype destination)
{
    QList<qsizetype> sorted;
    for (const qsizetype offset : offsets) {
        // Offsets out of range or given twice are dropped; a repeated one would otherwise copy a
        // layout and remove a neighbour.
        if (offset >= 0 && offset < configs.size() && !sorted.contains(offset))
            sorted.append(offset);
    }
    std::ranges::sort(sorted);
    QList<SpellingInfoConfig> moving;
    for (const qsizetype offset : sorted)
        moving.append(configs.at(offset));
    const auto before = std::ranges::count_if(sorted, [destination](qsizetype offset) { return offset < destination; });
    // Removing from the back keeps the smaller offsets still to come valid.
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
        configs.removeAt(*it);
    const qsizetype at = std::clamp<qsizetype>(destination - before, 0, configs.size());
    for (qsizetype i = 0; i < moving.size(); ++i)
        configs.insert(at + i, moving.at(i));
}

// A restored built-in gets a random id, so built-ins must be recognized by `seed` and not by
// comparing with `seedID`.
void SpellingInfoConfigSet::restoreSeeds()
{
    for (const SpellingPreset preset : kSpellingPresets) {
        const bool present = std::ranges::any_of(
            configs, [preset](const SpellingInfoConfig &config) { return config.seed == preset; });
        if (!present)
            configs.append(SpellingInfoConfig::builtIn(preset, QUuid::createUuid()));
    }
    seededVersion = currentVersion;
    normalize();
}

// The pointer leads into this set's own list and holds until the list changes; null when no layout
// has the id.
SpellingInfoConfig *SpellingInfoConfigSet::find(const QUuid &id)
{
    const auto found
        = std::ranges::find_if(configs, [&id](const SpellingInfoConfig &config) { return config.id == id; });
    return found != configs.end() ? &*found : nullptr;
}

// Keeps the first layout of each preset, in preset order, then the learner's layouts in their own
// order: own, hint, full, hint becomes full, hint, own. This may drop the active layout, which
// `normalize` in `decoded` then settles.
void SpellingInfoConfigSet::upgradeToVersion2()
{
    // These must go first: their `seed` is empty, so the loop below would keep them as the
    // learner's layouts.
    configs.removeIf([](const SpellingInfoConfig &config) { return config.orphanedSeed; });
    QList<SpellingInfoConfig> rebuilt;
    for (const SpellingPreset preset : kSpellingPresets) {
        const auto first = std::ranges::find_if(
            configs, [preset](const SpellingInfoConfig &config) { return config.seed == preset; });
        if (first != configs.cend())
            rebuilt.append(*first);
    }
    for (const SpellingInfoConfig &config : std::as_const(configs)) {
        if (!config.seed)
            rebuilt.append(config);
    }
    configs = std::move(rebuilt);
}

// Drops a layout only when it has no seed, no name and no modules; a named empty layout, such as
// `addLayout` makes, stays.
void SpellingInfoConfigSet::upgradeToVersion3()
{
    configs.removeIf([](const SpellingInfoConfig &config) {
        return !config.seed && !config.customName && config.modulesByType.isEmpty();
    });
}

void SpellingInfoConfigSet::upgradeToVersion4()
{
    // The hint layout of earlier versions showed the meaning and the phonetics.
    const QList<SpellingInfoModule> earlierHint { SpellingInfoModule::meaning, SpellingInfoModule::phonetic };
    const SpellingModulesByType earlier { earlierHint, earlierHint, earlierHint };
    // A hint layout whose lists differ from the earlier default in even one type is left as it is.
    const auto hint = std::ranges::find_if(configs, [&earlier](const SpellingInfoConfig &config) {
        return config.seed == SpellingPreset::hint && config.modulesByType == earlier;
    });
    if (hint != configs.end())
        hint->modulesByType = SpellingModulesByType::splitting({ SpellingInfoModule::meaning });
}

// Keeps the stored version and active id as read, because `decoded` picks the upgrades by that
// version and normalizes afterwards.
SpellingInfoConfigSet SpellingInfoConfigSet::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    SpellingInfoConfigSet set;
    set.configs = r.required<QList<SpellingInfoConfig>>("configs");
    (void)r.required<QJsonValue>("activeID");
    set.activeID = *SpellingInfoConfig::uuidAt(r, "activeID");
    set.seededVersion = r.required<qint64>("seededVersion");
    return set;
}

void SpellingInfoConfigSet::writeJson(JsonWriter &w) const
{
    w.write("configs", configs);
    w.write("activeID", SpellingInfoConfig::uuidText(activeID));
    w.write("seededVersion", seededVersion);
}

QJsonObject SpellingInfoConfigSet::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
