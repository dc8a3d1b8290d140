/*
 * Checks how a stored pronunciation and a chosen accent become the status shown to the user: no
 * standard notation for the accent, no data, or a text with the accent it is labelled with. One
 * table of named cases covers the lookup order, and the fixed texts are checked after it.
 */
#include "domain/word/PronunciationText.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

// Builds the per-accent form of a pronunciation from literal pairs, so that a case fits on a line.
Pronunciation map(std::initializer_list<std::pair<QString, QString>> entries)
{
    QMap<QString, QString> texts;
    for (const auto &[key, value] : entries)
        texts.insert(key, value);
    return Pronunciation::stringMap(texts);
}

TEST(PronunciationText, StatusTable)
{
    const auto us = AccentLabel::us;
    const auto uk = AccentLabel::uk;
    // For enUS the order is en-US, default, en-GB; for enGB it is en-GB, en-US, default; another
    // key comes after these. An empty text counts as missing, a space does not. The label follows
    // the entry found, with us for default, other keys and plain strings. Australian and Indian
    // accents are unsupported even when the map has an entry for them.
    const struct {
        const char *name;
        std::optional<Pronunciation> pronunciation;
        Accent accent;
        PronunciationStatus expected;
    } cases[] = {
        { "au without data", std::nullopt, Accent::enAU, PronunciationStatus::unsupported(AccentLabel::au) },
        { "in with an en-AU entry", map({ { "en-AU", "x" } }), Accent::enIN,
            PronunciationStatus::unsupported(AccentLabel::ind) },
        { "au with an en-AU entry", map({ { "en-AU", "x" } }), Accent::enAU,
            PronunciationStatus::unsupported(AccentLabel::au) },
        { "absent", std::nullopt, Accent::enUS, PronunciationStatus::noData() },
        { "text for gb", Pronunciation::string("/t/"), Accent::enGB, PronunciationStatus::hasIPA("/t/", us) },
        { "empty text", Pronunciation::string(""), Accent::enUS, PronunciationStatus::noData() },
        { "spaces count", Pronunciation::string(" "), Accent::enUS, PronunciationStatus::hasIPA(" ", us) },
        { "only gb for us", map({ { "en-GB", "/b/" } }), Accent::enUS, PronunciationStatus::hasIPA("/b/", uk) },
        { "us first", map({ { "en-GB", "/b/" }, { "en-US", "/a/" } }), Accent::enUS,
            PronunciationStatus::hasIPA("/a/", us) },
        { "gb first", map({ { "en-GB", "/b/" }, { "en-US", "/a/" } }), Accent::enGB,
            PronunciationStatus::hasIPA("/b/", uk) },
        { "empty us, default", map({ { "en-US", "" }, { "default", "/d/" }, { "en-GB", "/b/" } }), Accent::enUS,
            PronunciationStatus::hasIPA("/d/", us) },
        { "gb missing, us before default", map({ { "en-US", "/a/" }, { "default", "/d/" } }), Accent::enGB,
            PronunciationStatus::hasIPA("/a/", us) },
        { "gb missing, default", map({ { "en-US", "" }, { "default", "/d/" } }), Accent::enGB,
            PronunciationStatus::hasIPA("/d/", us) },
        { "other key", map({ { "ipa", "/i/" } }), Accent::enGB, PronunciationStatus::hasIPA("/i/", us) },
        { "all empty", map({ { "en-US", "" }, { "ipa", "" } }), Accent::enUS, PronunciationStatus::noData() },
        { "empty map", map({}), Accent::enUS, PronunciationStatus::noData() },
    };
    for (const auto &c : cases) {
        // The case name is printed with a failure, since the comparison below reports no more than
        // true or false.
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(PronunciationText::status(c.pronunciation, c.accent) == c.expected);
    }
    EXPECT_EQ(rawValue(AccentLabel::au), QStringLiteral("澳"));
    EXPECT_EQ(PronunciationText::unsupportedHint(), QStringLiteral("暂无标准音标 · 听音频参考"));
}

} // namespace
} // namespace lexo
