/*
 * Pins the table behind DetailFields: which detail rows a content type shows, in what order, and
 * how an extension gets its title. The tests read the table through fields and all, reduce rows to
 * their keys for comparison, and check a few rows and labels whole. Nothing is shared between the
 * tests.
 */
#include "domain/word/DetailFields.h"
#include "domain/word/V3Extension.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

QStringList keys(const QList<DetailFieldSpec> &rows)
{
    QStringList result;
    for (const DetailFieldSpec &row : rows)
        result.append(row.key);
    return result;
}

TEST(DetailFields, RowsPerContentTypeInTableOrder)
{
    const struct {
        DetailContentType type;
        QStringList keys;
    } cases[] = {
        { DetailContentType::word,
            { "example_sentence", "collocations", "synonyms", "etymology", "usage_notes", "learner_traps" } },
        { DetailContentType::phrase,
            { "example_sentence", "pronunciation_tips", "grammar_pattern", "similar_phrases", "learner_traps" } },
        { DetailContentType::sentence, { "pronunciation_tips", "variations" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(rawValue(c.type).toStdString());
        EXPECT_EQ(keys(DetailFields::fields(c.type)), c.keys);
    }
    // The three lists above name 13 rows but 10 different keys, because example_sentence,
    // learner_traps and pronunciation_tips each serve two content types. A row is one entry in the
    // table however many types use it.
    EXPECT_EQ(DetailFields::all().size(), 10);
    const DetailFieldSpec variations = DetailFields::fields(DetailContentType::sentence).last();
    EXPECT_EQ(variations,
        (DetailFieldSpec { QStringLiteral("variations"), QStringLiteral("变体"), DetailFieldRender::text,
            { DetailContentType::sentence }, true }));
    EXPECT_EQ(DetailFields::all().first().render, DetailFieldRender::example);
    EXPECT_TRUE(DetailFields::all().first().playable);
}

TEST(DetailFields, ContentTypeRawValuesAreUpperCaseAndExact)
{
    // Raw values match by exact case, so the lower-case enumerator name is refused with nullopt.
    EXPECT_EQ(fromRawValue<DetailContentType>(u"WORD"), DetailContentType::word);
    EXPECT_EQ(fromRawValue<DetailContentType>(u"word"), std::nullopt);
    EXPECT_EQ(allCases<DetailContentType>(),
        (QList<DetailContentType> { DetailContentType::word, DetailContentType::phrase, DetailContentType::sentence }));
    EXPECT_EQ(fromRawValue<DetailFieldRender>(u"phraseChips"), DetailFieldRender::phraseChips);
}

TEST(DetailFields, ExtensionTitles)
{
    const auto extension = [](const char *key, const char *label) {
        return V3Extension { QString::fromUtf8(key), QString::fromUtf8(label), V3ExtensionSource::llm,
            QStringLiteral("v") };
    };
    // A label that is not empty wins. Without one, a known key gives its built-in title, and an
    // unknown key such as mnemonic is shown as it stands.
    EXPECT_EQ(DetailFields::extensionTitle(extension("antonyms", "")), QStringLiteral("反义词"));
    EXPECT_EQ(DetailFields::extensionTitle(extension("mnemonic", "")), QStringLiteral("mnemonic"));
    EXPECT_EQ(DetailFields::extensionTitle(extension("antonyms", "对立")), QStringLiteral("对立"));
    EXPECT_EQ(DetailFields::extensionSectionLabel(), QStringLiteral("扩展字段"));
    EXPECT_EQ(DetailFields::extraLabels().size(), 5);
}

} // namespace
} // namespace lexo
