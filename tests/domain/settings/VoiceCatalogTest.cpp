/*
 * Tests the mapping between voice choices and voice ids in both directions. voiceId() turns
 * accent, series and gender into an id, while gender() and accentFromVoiceId() recover the choices
 * from an id. The forward direction has fallbacks, so several choices can share one voice and the
 * series can't be recovered. Further tables fix the answers for ids and raw values that are not
 * recognized, as well as the labels.
 */
#include "domain/settings/VoiceCatalog.h"

#include <QSet>

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(VoiceCatalog, VoiceIdsForChoices)
{
    // Where a journey voice doesn't exist for the choice, the Neural2 voice of the same accent and
    // gender is used. US English has a male journey voice, so male gives "en-US-Journey-D" while
    // female falls back to "en-US-Neural2-C".
    struct Row {
        Accent accent;
        VoiceSeries series;
        Gender gender;
        const char *voice;
    } rows[] = {
        { Accent::enUS, VoiceSeries::neural2, Gender::female, "en-US-Neural2-C" },
        { Accent::enUS, VoiceSeries::journey, Gender::female, "en-US-Neural2-C" },
        { Accent::enUS, VoiceSeries::journey, Gender::male, "en-US-Journey-D" },
        { Accent::enUS, VoiceSeries::standard, Gender::male, "en-US-Standard-A" },
        { Accent::enGB, VoiceSeries::journey, Gender::male, "en-GB-Neural2-B" },
        { Accent::enAU, VoiceSeries::wavenet, Gender::female, "en-AU-Wavenet-A" },
        { Accent::enIN, VoiceSeries::standard, Gender::male, "en-IN-Standard-B" },
    };
    for (const Row &r : rows)
        EXPECT_EQ(VoiceCatalog::voiceId(r.accent, r.series, r.gender), QLatin1String(r.voice));
    EXPECT_EQ(VoiceCatalog::chineseVoiceId(Gender::male), QStringLiteral("cmn-CN-Wavenet-B"));
    EXPECT_EQ(VoiceCatalog::chineseVoiceId(Gender::female), QStringLiteral("cmn-CN-Wavenet-A"));
}

TEST(VoiceCatalog, EveryTableVoiceMapsBackToItsAccentAndGender)
{
    // Collects the distinct ids. Four accents, four series and two genders make 32 choices, and
    // the seven reused voices leave 32 - 7 = 25. Adding a voice or an accent changes this number.
    QSet<QString> voices;
    for (Accent accent : allAccents()) {
        for (VoiceSeries series : voiceSeriesChoices(false)) {
            for (Gender gender : allGenders()) {
                const QString voice = VoiceCatalog::voiceId(accent, series, gender);
                voices.insert(voice);
                EXPECT_EQ(VoiceCatalog::gender(voice), gender) << voice.toStdString();
                EXPECT_EQ(accentFromVoiceId(voice), accent) << voice.toStdString();
            }
        }
    }
    EXPECT_EQ(voices.size(), 25); // 32 entries; seven journey entries reuse a Neural2 voice
}

TEST(VoiceCatalog, GenderAndAccentOfForeignIds)
{
    // Ids that are not recognized count as female. That includes the Chinese voice
    // "cmn-CN-Wavenet-B", although chineseVoiceId() returns it for male, so gender() can't be used
    // to read back a Chinese choice.
    const std::pair<const char *, Gender> genders[] = {
        { "en-US-Journey-D", Gender::male },
        { "en-US-Neural2-C", Gender::female },
        { "cmn-CN-Wavenet-B", Gender::female },
        { "", Gender::female },
        { "en-us-neural2-d", Gender::female },
    };
    for (const auto &[id, gender] : genders)
        EXPECT_EQ(VoiceCatalog::gender(QLatin1String(id)), gender) << id;

    // The accent comes from the first two non-empty parts between hyphens, compared by exact case.
    // "--en--GB-" splits into "en" and "GB" and gives enGB, while "en" alone has no region and
    // "EN-gb-X" has the wrong case.
    const std::pair<const char *, std::optional<Accent>> accents[] = {
        { "en", std::nullopt },
        { "en-IN-Standard-B", Accent::enIN },
        { "cmn-CN-Wavenet-A", std::nullopt },
        { "EN-gb-X", std::nullopt },
        { "--en--GB-", Accent::enGB },
        { "", std::nullopt },
    };
    for (const auto &[id, accent] : accents)
        EXPECT_EQ(accentFromVoiceId(QLatin1String(id)), accent) << id;
}

TEST(VoiceCatalog, DefaultsAndLabels)
{
    // Missing and unknown raw values both fall back, to US English and to female. Matching is by
    // exact case, so "MALE" is unknown and gives female.
    EXPECT_EQ(accentFromRawValueOrDefault(std::nullopt), Accent::enUS);
    EXPECT_EQ(accentFromRawValueOrDefault(QStringLiteral("en-NZ")), Accent::enUS);
    EXPECT_EQ(accentFromRawValueOrDefault(QStringLiteral("en-AU")), Accent::enAU);
    EXPECT_EQ(genderFromRawValueOrDefault(QStringLiteral("MALE")), Gender::female);
    EXPECT_EQ(genderFromRawValueOrDefault(QStringLiteral("male")), Gender::male);
    EXPECT_EQ(genderFromRawValueOrDefault(std::nullopt), Gender::female);
    // The lists are compared in order, so the sequence of the choices is fixed along with their
    // content.
    EXPECT_EQ(voiceSeriesChoices(true), (QList<VoiceSeries> { VoiceSeries::journey, VoiceSeries::neural2 }));
    EXPECT_EQ(voiceSeriesChoices(false),
        (QList<VoiceSeries> {
            VoiceSeries::journey, VoiceSeries::neural2, VoiceSeries::wavenet, VoiceSeries::standard }));
    EXPECT_EQ(VoiceCatalog::labelKey(Accent::enGB, Gender::female), QStringLiteral("voice.en-GB.female"));
    EXPECT_EQ(VoiceCatalog::shortLabel(Accent::enUS, Gender::female), QStringLiteral("美式女声"));
    EXPECT_EQ(VoiceCatalog::shortLabel(Accent::enIN, Gender::male), QStringLiteral("印度男声"));
    // The flag is two regional indicator symbols, here for G and B, which fonts draw as one flag.
    EXPECT_EQ(flag(Accent::enGB), QStringLiteral("\U0001F1EC\U0001F1E7"));
}

} // namespace
} // namespace lexo
