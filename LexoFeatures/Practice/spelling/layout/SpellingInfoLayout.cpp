/*
 * Compares a module list with the built-in ones and converts it to and from JSON. Reading accepts
 * more than writing: fromJson folds the older name and flag into the one list, and toJson writes
 * just that list.
 */
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoLayout.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

#include <QStringList>

namespace lexo {

QList<SpellingInfoModule> SpellingInfoLayout::presetModules(Preset preset)
{
    if (preset == Preset::hint)
        return { SpellingInfoModule::meaning };
    return SpellingInfoModules::all();
}

std::optional<SpellingInfoLayout::Preset> SpellingInfoLayout::matching(const QList<SpellingInfoModule> &modules)
{
    // Order counts in the comparison, so the full set with two modules swapped matches no preset.
    for (const Preset preset : { Preset::full, Preset::hint }) {
        if (presetModules(preset) == modules)
            return preset;
    }
    return std::nullopt;
}

SpellingInfoLayout SpellingInfoLayout::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    const QStringList texts = r.optional<QStringList>("modules").value_or(QStringList());
    const bool showEnglish = r.optional<bool>("showEnglish").value_or(false);
    SpellingInfoLayout layout;
    for (const QString &text : texts) {
        // "exampleEN" is not a case name, so it is mapped before the lookup. The contains check
        // then reduces ["exampleEN", "example"] to one example.
        const std::optional<SpellingInfoModule> module = text == u"exampleEN"
            ? std::optional(SpellingInfoModule::example)
            : fromRawValue<SpellingInfoModule>(text);
        if (module && !layout.modules.contains(*module))
            layout.modules.append(*module);
    }
    // Running after the loop leaves a listed target in its place: with the flag set, [meaning,
    // target] stays as it is, while [meaning] becomes [target, meaning].
    if (showEnglish && !layout.modules.contains(SpellingInfoModule::target))
        layout.modules.prepend(SpellingInfoModule::target);
    return layout;
}

QJsonObject SpellingInfoLayout::toJson() const
{
    JsonWriter w;
    w.write("modules", modules);
    return w.take();
}

} // namespace lexo
