/*
 * Ties modules to word-detail fields through one switch, detailFieldKey, from which the other
 * answers follow. A module with a key takes its title and content types from the detail field
 * table; one without a key has a title of its own and applies to every type. Changing a key
 * therefore also changes the title, the types and whether needsWordDetail holds.
 */
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoModule.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "domain/word/DetailFieldSpec.h"
#include "domain/word/DetailFields.h"

namespace lexo {

namespace {

// Null means either that the module has no key or that the table has no entry for its key. The
// callers treat both alike and use their own fallback.
const DetailFieldSpec *spellingModuleField(SpellingInfoModule module)
{
    const std::optional<QString> key = SpellingInfoModules::detailFieldKey(module);
    if (!key)
        return nullptr;
    for (const DetailFieldSpec &spec : DetailFields::all()) {
        if (spec.key == *key)
            return &spec;
    }
    return nullptr;
}

const QList<DetailContentType> kSpellingEveryType { DetailContentType::word, DetailContentType::phrase,
    DetailContentType::sentence };

} // namespace

const QList<SpellingInfoModule> &SpellingInfoModules::all()
{
    // The list is built on the first call and lives until the program ends, so the returned
    // reference stays valid.
    static const QList<SpellingInfoModule> modules = allCases<SpellingInfoModule>();
    return modules;
}

std::optional<QString> SpellingInfoModules::detailFieldKey(SpellingInfoModule module)
{
    // Without a default label, compilers that check enum switches can report a newly added module
    // that has no case here. The return after the switch covers values outside the enumerators.
    switch (module) {
    case SpellingInfoModule::target:
    case SpellingInfoModule::meaning:
    case SpellingInfoModule::phonetic:
    case SpellingInfoModule::tags:
        return std::nullopt;
    case SpellingInfoModule::example:
        return QStringLiteral("example_sentence");
    case SpellingInfoModule::collocations:
        return QStringLiteral("collocations");
    case SpellingInfoModule::synonyms:
        return QStringLiteral("synonyms");
    case SpellingInfoModule::etymology:
        return QStringLiteral("etymology");
    case SpellingInfoModule::usage:
        return QStringLiteral("usage_notes");
    case SpellingInfoModule::learnerTraps:
        return QStringLiteral("learner_traps");
    case SpellingInfoModule::grammarPattern:
        return QStringLiteral("grammar_pattern");
    case SpellingInfoModule::similarPhrases:
        return QStringLiteral("similar_phrases");
    case SpellingInfoModule::pronunciationTips:
        return QStringLiteral("pronunciation_tips");
    case SpellingInfoModule::variations:
        return QStringLiteral("variations");
    }
    return std::nullopt;
}

QString SpellingInfoModules::title(SpellingInfoModule module)
{
    switch (module) {
    case SpellingInfoModule::target:
        return LexoTexts::string(QStringLiteral("practice.spelling.module.target"));
    case SpellingInfoModule::meaning:
        return LexoTexts::string(QStringLiteral("practice.spelling.module.meaning"));
    case SpellingInfoModule::phonetic:
        return LexoTexts::string(QStringLiteral("practice.spelling.module.phonetic"));
    case SpellingInfoModule::tags:
        return LexoTexts::string(QStringLiteral("practice.spelling.module.tags"));
    // Detail modules leave the switch here, and their label is looked up in the table below.
    default:
        break;
    }
    const DetailFieldSpec *field = spellingModuleField(module);
    // A detail module missing from the table shows its case name, so its title is not blank.
    return field ? field->label : rawValue(module);
}

QList<DetailContentType> SpellingInfoModules::applicableTypes(SpellingInfoModule module)
{
    const DetailFieldSpec *field = spellingModuleField(module);
    // The four modules without a key end in the fallback, so they are offered for words, phrases
    // and sentences alike.
    return field ? field->appliesTo : kSpellingEveryType;
}

bool SpellingInfoModules::appliesTo(SpellingInfoModule module, DetailContentType type)
{
    return applicableTypes(module).contains(type);
}

bool SpellingInfoModules::needsWordDetail(SpellingInfoModule module)
{
    // A module added with a key in the switch counts as a detail module here with no further
    // change.
    return detailFieldKey(module).has_value();
}

} // namespace lexo
