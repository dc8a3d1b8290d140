/*
 * Checks how a set of spelling layouts is read from stored JSON, changed by edits and written
 * back. The helpers build stored text by hand, so a test can feed decoded() older versions and odd
 * entries, and they reduce a set to a list of names that is easy to compare. The expected results
 * lean on seeded(), the two built-in layouts, as the baseline. The tests share nothing but two
 * constant ids, so they can run in any order.
 */
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoConfigSet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Module = SpellingInfoModule;
using Preset = SpellingInfoLayout::Preset;
using Modules = QList<SpellingInfoModule>;

// Spelled out rather than taken from seedID(), so a change in how ids are derived fails the first
// test instead of moving both sides of a comparison.
const QUuid kFullID(QStringLiteral("865B7478-DB00-467C-9952-7C344214CCCC"));
const QUuid kHintID(QStringLiteral("7341FCCC-9B1D-4B78-989A-F78624B73EAC"));

// The seed wins over a custom name, so a renamed built-in still reads as "full" or "hint". Only an
// absent name gives "<unnamed>"; a name stored as an empty string stays "", which keeps the two
// cases apart in the expected lists.
QStringList layoutNames(const SpellingInfoConfigSet &set)
{
    QStringList names;
    for (const SpellingInfoConfig &config : set.configs) {
        if (config.seed)
            names.append(rawValue(*config.seed));
        else
            names.append(config.customName.value_or(QStringLiteral("<unnamed>")));
    }
    return names;
}

// Puts the same module list under all three types, whether or not the modules apply to them. A
// null name or seed leaves its key out, whereas "" writes the key with an empty string. The id is
// random on each call, so a test that needs it has to read it back.
QJsonObject configJson(const char *name, const char *seed, const QJsonArray &word)
{
    QJsonObject config { { "id", QUuid::createUuid().toString(QUuid::WithoutBraces) },
        { "modulesByType", QJsonObject { { "word", word }, { "phrase", word }, { "sentence", word } } } };
    if (name)
        config.insert("customName", QString::fromUtf8(name));
    if (seed)
        config.insert("seed", QString::fromUtf8(seed));
    return config;
}

// Without an activeID the first layout becomes the active one, so configs must then hold at least
// one entry.
QString setText(const QJsonArray &configs, qint64 version, const QString &activeID = {})
{
    const QString active = activeID.isEmpty() ? configs.first().toObject().value("id").toString() : activeID;
    return QString::fromUtf8(
        QJsonDocument(QJsonObject { { "configs", configs }, { "activeID", active }, { "seededVersion", version } })
            .toJson(QJsonDocument::Compact));
}

TEST(SpellingInfoConfigSetTest, TheEmptyTextIsTheTwoBuiltInsWithTheirDerivedIDs)
{
    // The ids follow from the preset alone, which lets separate reads of an empty text agree on
    // which layout is which.
    EXPECT_EQ(SpellingInfoConfig::seedID(Preset::full), kFullID);
    EXPECT_EQ(SpellingInfoConfig::seedID(Preset::hint), kHintID);

    const SpellingInfoConfigSet set = SpellingInfoConfigSet::decoded({});
    EXPECT_EQ(set, SpellingInfoConfigSet::decoded({}));
    EXPECT_EQ(set, SpellingInfoConfigSet::seeded());
    ASSERT_EQ(set.configs.size(), 2);
    EXPECT_EQ(set.configs[0].id, kFullID);
    EXPECT_EQ(set.configs[1].id, kHintID);
    EXPECT_EQ(set.activeID, kFullID);
    EXPECT_EQ(set.seededVersion, 4);
    const SpellingModulesByType full = set.configs[0].modulesByType;
    EXPECT_EQ(full.word,
        (Modules { Module::target, Module::meaning, Module::phonetic, Module::tags, Module::example,
            Module::collocations, Module::synonyms, Module::etymology, Module::usage, Module::learnerTraps }));
    EXPECT_EQ(full.phrase,
        (Modules { Module::target, Module::meaning, Module::phonetic, Module::tags, Module::example,
            Module::learnerTraps, Module::grammarPattern, Module::similarPhrases, Module::pronunciationTips }));
    EXPECT_EQ(full.sentence,
        (Modules { Module::target, Module::meaning, Module::phonetic, Module::tags, Module::pronunciationTips,
            Module::variations }));
    EXPECT_EQ(set.configs[1].modulesByType,
        (SpellingModulesByType { { Module::meaning }, { Module::meaning }, { Module::meaning } }));
    // The need for word detail depends on the modules listed: meaning alone in all three lists
    // does without it.
    EXPECT_TRUE(full.needsWordDetail());
    EXPECT_FALSE(set.configs[1].modulesByType.needsWordDetail());
}

TEST(SpellingInfoConfigSetTest, ModulesTakeTheirTitlesAndTypesFromTheDetailFieldTable)
{
    EXPECT_EQ(SpellingInfoModules::title(Module::target), QStringLiteral("英文原词"));
    EXPECT_EQ(SpellingInfoModules::title(Module::example), QStringLiteral("例句"));
    EXPECT_EQ(SpellingInfoModules::title(Module::variations), QStringLiteral("变体"));
    EXPECT_EQ(SpellingInfoModules::applicableTypes(Module::learnerTraps),
        (QList<DetailContentType> { DetailContentType::word, DetailContentType::phrase }));
    EXPECT_EQ(SpellingInfoModules::detailFieldKey(Module::usage), QStringLiteral("usage_notes"));
    // Tags are not backed by a detail field, and the lookup says so with nullopt rather than an
    // empty key.
    EXPECT_EQ(SpellingInfoModules::detailFieldKey(Module::tags), std::nullopt);
}

TEST(SpellingInfoConfigSetTest, TextThatIsNoSetFallsBackToTheLegacyFormOrTheBuiltIns)
{
    // The fourth text is an object, but its "modules" is a string and not an array, so it does not
    // count as the legacy form either.
    for (const char *text : { "[]", "3", "not json", "{\"modules\":\"meaning\"}", "\"text\"" })
        EXPECT_EQ(SpellingInfoConfigSet::decoded(QString::fromUtf8(text)), SpellingInfoConfigSet::seeded()) << text;

    // An object without "modules" does count as legacy. It becomes an active layout with three
    // empty lists, placed ahead of the built-ins, where the texts above gave the built-ins alone.
    const SpellingInfoConfigSet empty = SpellingInfoConfigSet::decoded(QStringLiteral("{}"));
    EXPECT_EQ(layoutNames(empty), (QStringList { "<unnamed>", "full", "hint" }));
    EXPECT_EQ(empty.configs[0].id, SpellingInfoConfig::legacyID);
    EXPECT_TRUE(empty.configs[0].modulesByType.isEmpty());
    EXPECT_EQ(empty.activeID, SpellingInfoConfig::legacyID);

    QJsonArray allModules;
    for (const Module module : SpellingInfoModules::all())
        allModules.append(rawValue(module));
    const auto legacy = [](const QJsonObject &object) {
        return SpellingInfoConfigSet::decoded(QString::fromUtf8(QJsonDocument(object).toJson()));
    };
    // A legacy list that amounts to a built-in adds no third layout: every module gives the seeded
    // set with full active, and meaning alone gives the same layouts with hint active.
    EXPECT_EQ(legacy({ { "modules", allModules } }), SpellingInfoConfigSet::seeded());
    const SpellingInfoConfigSet hint = legacy({ { "modules", QJsonArray { "meaning" } } });
    EXPECT_EQ(hint.configs, SpellingInfoConfigSet::seeded().configs);
    EXPECT_EQ(hint.activeID, kHintID);

    // Of the four entries, exampleEN is read as example, the second meaning is dropped and so is
    // the unknown sparkles. With showEnglish on, target comes first, which makes target, example,
    // meaning. The sentence list also loses example, which does not apply to sentences.
    const SpellingInfoConfigSet mixed = legacy(
        { { "modules", QJsonArray { "exampleEN", "meaning", "meaning", "sparkles" } }, { "showEnglish", true } });
    EXPECT_EQ(layoutNames(mixed), (QStringList { "<unnamed>", "full", "hint" }));
    EXPECT_EQ(mixed.activeID, SpellingInfoConfig::legacyID);
    EXPECT_EQ(mixed.activeConfig().modulesByType,
        (SpellingModulesByType { { Module::target, Module::example, Module::meaning },
            { Module::target, Module::example, Module::meaning }, { Module::target, Module::meaning } }));

    // A set naming a module this build does not know is no set.
    const QString unknownModule = setText({ configJson("Mine", nullptr, { "exampleEN" }) }, 4);
    // The old name exampleEN is understood in a legacy list but not inside a set. The text is then
    // read as legacy, and having no top-level "modules" it ends like "{}" above, without the
    // layout called Mine.
    EXPECT_EQ(
        layoutNames(SpellingInfoConfigSet::decoded(unknownModule)), (QStringList { "<unnamed>", "full", "hint" }));
    const QString known = setText({ configJson("Mine", nullptr, { "example" }) }, 4);
    EXPECT_EQ(layoutNames(SpellingInfoConfigSet::decoded(known)), QStringList { "Mine" });
}

TEST(SpellingInfoConfigSetTest, OlderSetsAreUpgradedAndCurrentOnesKeptAsStored)
{
    // One entry per case: a user layout, a hint with phonetics, an unknown seed, full twice, no
    // name at all and an empty name. The checks below go by position, so a new entry belongs at
    // the end.
    const QJsonArray configs {
        configJson("Mine", nullptr, { "target" }),
        configJson(nullptr, "hint", { "meaning", "phonetic" }),
        configJson(nullptr, "sparkly", { "tags" }),
        configJson(nullptr, "full", { "meaning" }),
        configJson(nullptr, "full", { "tags" }),
        configJson(nullptr, nullptr, {}),
        configJson("", nullptr, {}),
    };
    // The upgrade turns seven entries into four. Full and hint move to the front, the unknown
    // seed, the second full and the entry without a name are dropped, and Mine and the empty name
    // follow in their old order.
    const SpellingInfoConfigSet v1 = SpellingInfoConfigSet::decoded(setText(configs, 1));
    EXPECT_EQ(layoutNames(v1), (QStringList { "full", "hint", "Mine", "" }));
    EXPECT_EQ(v1.configs[0].modulesByType.word, Modules { Module::meaning }) << "the first full is kept";
    EXPECT_EQ(v1.configs[1].modulesByType.word, Modules { Module::meaning }) << "the old hint loses the phonetics";
    EXPECT_EQ(v1.seededVersion, 4);
    EXPECT_EQ(v1.activeID, v1.configs[2].id) << "the stored active layout stays active";

    // At version 4 nothing is dropped, reordered or trimmed: both fulls stay and hint keeps its
    // phonetics. The unknown seed reads as unnamed, with orphanedSeed set to tell it from an
    // ordinary layout.
    const SpellingInfoConfigSet v4 = SpellingInfoConfigSet::decoded(setText(configs, 4));
    EXPECT_EQ(layoutNames(v4), (QStringList { "Mine", "hint", "<unnamed>", "full", "full", "<unnamed>", "" }));
    EXPECT_EQ(v4.configs[1].modulesByType.word, (Modules { Module::meaning, Module::phonetic }));
    EXPECT_TRUE(v4.configs[2].orphanedSeed);
    const QJsonObject written = QJsonDocument::fromJson(v4.encoded().toUtf8()).object();
    // The orphan mark lives in memory only; the written entry carries neither the mark nor the
    // seed it came from.
    const QJsonObject orphan = written.value("configs").toArray().at(2).toObject();
    EXPECT_FALSE(orphan.contains("seed"));
    EXPECT_FALSE(orphan.contains("orphanedSeed"));
    EXPECT_FALSE(orphan.contains("customName"));
    EXPECT_EQ(written.value("seededVersion").toInt(), 4);

    // Hint still loses its phonetics when coming from version 3, and in the sentence list as well
    // as the word list.
    const SpellingInfoConfigSet v3 = SpellingInfoConfigSet::decoded(setText({ configs[1] }, 3));
    EXPECT_EQ(v3.configs[0].modulesByType.sentence, Modules { Module::meaning });

    // An active id that belongs to no layout gives way to the first one, here Mine.
    const SpellingInfoConfigSet lostActive
        = SpellingInfoConfigSet::decoded(setText(configs, 4, QUuid::createUuid().toString()));
    EXPECT_EQ(lostActive.activeID, lostActive.configs[0].id);
}

TEST(SpellingInfoConfigSetTest, EncodesUpperCaseIDsAndDecodesItsOwnTextUnchanged)
{
    SpellingInfoConfigSet set = SpellingInfoConfigSet::seeded();
    // The outer spaces and the repeated module are there to show that decoding does not tidy up
    // what an edit has left in the set.
    set.addLayout(QStringLiteral(" 我的 "));
    set.setModules({ Module::tags, Module::tags }, DetailContentType::phrase);
    const QString text = set.encoded();
    EXPECT_EQ(SpellingInfoConfigSet::decoded(text), set);
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    // QUuid writes lower-case digits, so the expected text has to be raised to upper case.
    EXPECT_EQ(object.value("activeID").toString(), set.activeID.toString(QUuid::WithoutBraces).toUpper());
    const QJsonObject first = object.value("configs").toArray().first().toObject();
    EXPECT_EQ(first.value("id").toString(), QStringLiteral("865B7478-DB00-467C-9952-7C344214CCCC"));
    EXPECT_EQ(first.value("seed").toString(), QStringLiteral("full"));
    EXPECT_FALSE(text.contains(u'\n'));
}

TEST(SpellingInfoConfigSetTest, EditsKeepOneActiveLayout)
{
    SpellingInfoConfigSet set = SpellingInfoConfigSet::seeded();
    // The copy goes right after its source and becomes active. Its name is taken as given,
    // trailing space included, while rename() below trims.
    const std::optional<QUuid> copy = set.duplicate(kFullID, QStringLiteral("Copy "));
    ASSERT_TRUE(copy);
    EXPECT_EQ(layoutNames(set), (QStringList { "full", "Copy ", "hint" }));
    EXPECT_EQ(set.activeID, *copy);
    EXPECT_EQ(set.activeConfig().modulesByType, set.configs[0].modulesByType);
    EXPECT_EQ(set.duplicate(QUuid::createUuid(), QStringLiteral("x")), std::nullopt);

    // A name of white space alone clears the custom name instead of storing an empty one.
    set.rename(*copy, QStringLiteral(" \n\t "));
    EXPECT_EQ(set.configs[1].customName, std::nullopt);
    set.rename(*copy, QStringLiteral("  Short \n"));
    EXPECT_EQ(set.configs[1].customName, QStringLiteral("Short"));

    // Copying to the other types filters by what applies there. Collocations drop out for phrases,
    // and example drops out as well for sentences, while the order of the rest is kept.
    set.setModules({ Module::target, Module::example, Module::collocations, Module::meaning }, DetailContentType::word);
    set.copyActiveToOtherTypes(DetailContentType::word);
    EXPECT_EQ(set.configs[1].modulesByType.phrase, (Modules { Module::target, Module::example, Module::meaning }));
    EXPECT_EQ(set.configs[1].modulesByType.sentence, (Modules { Module::target, Module::meaning }));

    // With an active id that matches no layout, reading falls back to the first layout but these
    // edits do nothing, so they cannot change a layout that was not chosen.
    SpellingInfoConfigSet lost = set;
    lost.activeID = QUuid::createUuid();
    EXPECT_EQ(lost.modules(DetailContentType::word), set.configs[0].modulesByType.word);
    const SpellingInfoConfigSet before = lost;
    lost.setModules({}, DetailContentType::word);
    lost.copyActiveToOtherTypes(DetailContentType::word);
    EXPECT_EQ(lost, before);

    // An unknown id does not leave the copy active; the choice goes to the first layout.
    set.setActive(QUuid::createUuid());
    EXPECT_EQ(set.activeID, kFullID);

    // The third call finds only full left and has no effect, since a set keeps at least one
    // layout.
    set.remove(kHintID);
    set.remove(*copy);
    set.remove(kFullID);
    EXPECT_EQ(set.configs, QList<SpellingInfoConfig> { SpellingInfoConfigSet::seeded().configs[0] });
    EXPECT_EQ(set.activeID, kFullID);

    set.restoreSeeds();
    ASSERT_EQ(set.configs.size(), 2);
    EXPECT_EQ(set.configs[0], SpellingInfoConfigSet::seeded().configs[0]);
    EXPECT_EQ(set.configs[1].seed, Preset::hint);
    // Code that looks for a restored built-in therefore has to go by its seed and not by seedID().
    EXPECT_NE(set.configs[1].id, kHintID) << "a restored built-in gets a fresh id";
    EXPECT_EQ(set.activeID, kFullID);
}

// The destination is an index into the list as it was before anything is taken out. Moving offset
// 0 to 2 in A, B, C, D puts A in front of C and gives B, A, C, D; destinations 1 and 2 both leave
// offset 1 where it is.
TEST(SpellingInfoConfigSetTest, MovesCountTheDestinationBeforeTheRemoval)
{
    const struct {
        // The order given does not matter: 2, 0 still moves A before C. An offset past the end,
        // such as 9, is skipped and the others still move.
        QList<qsizetype> offsets;
        // Runs from 0 to the number of layouts, so 4 means after the last of four.
        qsizetype destination;
        QStringList order;
    } cases[] = {
        { { 0 }, 2, { "B", "A", "C", "D" } },
        { { 3 }, 0, { "D", "A", "B", "C" } },
        { { 0, 2 }, 4, { "B", "D", "A", "C" } },
        { { 2, 0 }, 1, { "A", "C", "B", "D" } },
        { { 1 }, 1, { "A", "B", "C", "D" } },
        { { 1 }, 2, { "A", "B", "C", "D" } },
        { { 1, 9 }, 4, { "A", "C", "D", "B" } },
    };
    for (const auto &c : cases) {
        SpellingInfoConfigSet set;
        // Leaves the four layouts below as the only ones, whatever a new set starts with.
        set.configs.clear();
        for (const char *name : { "A", "B", "C", "D" }) {
            set.addLayout(QString::fromLatin1(name));
        }
        set.move(c.offsets, c.destination);
        EXPECT_EQ(layoutNames(set), c.order) << c.destination;
    }
}

} // namespace
} // namespace lexo
