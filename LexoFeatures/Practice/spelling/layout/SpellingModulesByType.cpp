/*
 * Keeps one module list per content type and converts between a single list and the three.
 * Splitting and copying filter through appliesTo(), so a type receives only modules that suit it,
 * while a direct write through operator[] is not filtered. The JSON form has one array under a key
 * per type.
 */
#include "LexoFeatures/Practice/spelling/layout/SpellingModulesByType.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

#include <algorithm>

namespace lexo {

namespace {

// The loops over content types use this array; a type left out of it would get no list from
// splitting() and be overlooked by needsWordDetail().
const DetailContentType kSpellingContentTypes[]
    = { DetailContentType::word, DetailContentType::phrase, DetailContentType::sentence };

QList<SpellingInfoModule> spellingModulesFor(const QList<SpellingInfoModule> &modules, DetailContentType type)
{
    QList<SpellingInfoModule> kept;
    for (const SpellingInfoModule module : modules) {
        if (SpellingInfoModules::appliesTo(module, type))
            kept.append(module);
    }
    return kept;
}

} // namespace

SpellingModulesByType SpellingModulesByType::splitting(const QList<SpellingInfoModule> &modules)
{
    SpellingModulesByType split;
    for (const DetailContentType type : kSpellingContentTypes)
        split[type] = spellingModulesFor(modules, type);
    return split;
}

QList<SpellingInfoModule> &SpellingModulesByType::operator[](DetailContentType type)
{
    // The word case leaves the switch and shares the final return, which a value outside the
    // listed cases would reach too.
    switch (type) {
    case DetailContentType::phrase:
        return phrase;
    case DetailContentType::sentence:
        return sentence;
    case DetailContentType::word:
        break;
    }
    return word;
}

const QList<SpellingInfoModule> &SpellingModulesByType::operator[](DetailContentType type) const
{
    // Reuses the switch of the non-const overload, which modifies nothing; the returned reference
    // is const again.
    return const_cast<SpellingModulesByType &>(*this)[type];
}

// The former lists of the other types are replaced, and modules that do not apply there are
// dropped, so copying back need not restore them.
void SpellingModulesByType::copyToOtherTypes(DetailContentType source)
{
    const QList<SpellingInfoModule> modules = (*this)[source];
    for (const DetailContentType type : kSpellingContentTypes) {
        if (type != source)
            (*this)[type] = spellingModulesFor(modules, type);
    }
}

bool SpellingModulesByType::needsWordDetail() const
{
    return std::ranges::any_of(kSpellingContentTypes, [this](DetailContentType type) {
        return std::ranges::any_of((*this)[type], &SpellingInfoModules::needsWordDetail);
    });
}

SpellingModulesByType SpellingModulesByType::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // The values are positional and share one type, so a swapped order would still compile; it
    // must follow the field order of the struct.
    return SpellingModulesByType {
        r.required<QList<SpellingInfoModule>>("word"),
        r.required<QList<SpellingInfoModule>>("phrase"),
        r.required<QList<SpellingInfoModule>>("sentence"),
    };
}

void SpellingModulesByType::writeJson(JsonWriter &w) const
{
    w.write("word", word);
    w.write("phrase", phrase);
    w.write("sentence", sentence);
}

QJsonObject SpellingModulesByType::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
