/*
 * Checks how the listening settings panel turns numbers and configs into rows of presets, labels
 * and value texts, and how edits leave it again. The first tests call the static formatting and
 * stepping functions directly. The others set a config on a ListeningSettingsPanelFormat, choose
 * or step a row, and read the outcome from its rows and from two signals, one carrying a full
 * config and one carrying sleep minutes.
 */
#include "LexoFeatures/Practice/listening/ListeningSettingsPanelFormat.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Row = ListeningSettingsPanelFormat::Row;

TEST(ListeningSettingsPanelFormatTest, NumbersReadWithoutAFractionWhenWholeElseInTheirShortestForm)
{
    // In binary 0.1 + 0.2 is 0.30000000000000004, so the text has to come from a rounded value and
    // not from the digits that would reproduce the double exactly.
    const QList<std::pair<double, QString>> cases = { { 0, "0" }, { 1, "1" }, { 2, "2" }, { 0.5, "0.5" },
        { 0.75, "0.75" }, { 1.05, "1.05" }, { 0.1 + 0.2, "0.3" }, { 120, "120" } };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(ListeningSettingsPanelFormat::numberText(value), text) << value;
}

TEST(ListeningSettingsPanelFormatTest, ChipLabelsAndValueTextsReadAsThePanelShowsThem)
{
    const auto labels = [](Row row) {
        QStringList out;
        for (const ListeningSettingsPanelFormat::Preset &preset : ListeningSettingsPanelFormat::spec(row).presets)
            out.append(preset.label);
        return out;
    };
    EXPECT_EQ(labels(Row::repeats), (QStringList { "1 遍", "3 遍", "5 遍", "∞" }));
    EXPECT_EQ(labels(Row::gap), (QStringList { "连续", "0.5秒", "1秒", "1.5秒", "2秒", "3秒" }));
    EXPECT_EQ(labels(Row::speed), (QStringList { "0.5×", "0.75×", "1×", "1.25×" }));
    EXPECT_EQ(labels(Row::sleep), (QStringList { "关闭", "15", "30", "60" }));
    EXPECT_EQ(ListeningSettingsPanelFormat::valueText(Row::repeats, 2), QStringLiteral("2 遍"));
    EXPECT_EQ(ListeningSettingsPanelFormat::valueText(Row::gap, 0.1), QStringLiteral("0.1 秒"));
    EXPECT_EQ(ListeningSettingsPanelFormat::valueText(Row::speed, 1.1), QStringLiteral("1.1×"));
    EXPECT_EQ(ListeningSettingsPanelFormat::valueText(Row::sleep, 45), QStringLiteral("45 分钟"));
}

TEST(ListeningSettingsPanelFormatTest, StepsStayOnTheGridAndInsideTheRange)
{
    struct Case {
        Row row;
        double from;
        int direction;
        double to;
    };
    // The results are compared exactly. A plain 0.2 + 0.1 misses the double 0.3, so a step has to
    // snap to the grid: 0.1 for the gap, 0.05 for the speed. At the ends of a range the value
    // stays put, and repeats stepped down from 1 stay at 1 instead of reaching the endless value
    // -1.
    const QList<Case> cases = {
        { Row::gap, 0, 1, 0.1 },
        { Row::gap, 0.2, 1, 0.3 },
        { Row::gap, 0, -1, 0 },
        { Row::gap, 10, 1, 10 },
        { Row::speed, 1.0, 1, 1.05 },
        { Row::speed, 1.1, -1, 1.05 },
        { Row::speed, 0.5, -1, 0.5 },
        { Row::speed, 2.0, 1, 2.0 },
        { Row::repeats, 1, -1, 1 },
        { Row::repeats, 20, 1, 20 },
        { Row::repeats, 2, 1, 3 },
        { Row::sleep, 1, -1, 1 },
        { Row::sleep, 120, 1, 120 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ListeningSettingsPanelFormat::stepped(c.row, c.from, c.direction), c.to)
            << int(c.row) << " from " << c.from;
    // Feeding each result into the next step shows that rounding errors do not build up over
    // several presses.
    double gap = 0;
    for (int i = 0; i < 3; ++i)
        gap = ListeningSettingsPanelFormat::stepped(Row::gap, gap, 1);
    EXPECT_EQ(gap, 0.3);
}

// The spies connect to format while they are initialised, so format has to stay declared before
// them.
struct PanelParts {
    ListeningSettingsPanelFormat format;
    QSignalSpy changes { &format, &ListeningSettingsPanelFormat::change };
    QSignalSpy sleeps { &format, &ListeningSettingsPanelFormat::sleep };

    // The enum value serves as the index into rows(), so the order of Row and the order of the
    // list have to agree.
    QVariantMap row(Row which) const { return format.rows().at(int(which)).toMap(); }
    // Needs at least one recorded change, because last() has no element to return on an empty spy.
    PracticeConfig lastChange() const { return changes.last().at(0).value<ListeningConfig>().value(); }
};

TEST(ListeningSettingsPanelFormatTest, ThePresetThatMatchesIsChosenElseCustomWithItsValue)
{
    PanelParts p;
    PracticeConfig config;
    // Neither 2 repeats nor speed 1.1 is a preset, so both rows fall back to custom. The gap is
    // left at its default 0, which matches the preset 连续.
    config.repeatPerWord = 2;
    config.speed = 1.1;
    p.format.setConfig(config);
    p.format.setSleepMinutes(45);
    EXPECT_EQ(p.row(Row::repeats).value("selection").toString(), QStringLiteral("custom"));
    EXPECT_EQ(p.row(Row::repeats).value("valueText").toString(), QStringLiteral("2 遍"));
    EXPECT_EQ(p.row(Row::gap).value("selection").toDouble(), 0.0);
    EXPECT_FALSE(p.row(Row::gap).value("customMode").toBool());
    EXPECT_EQ(p.row(Row::speed).value("valueText").toString(), QStringLiteral("1.1×"));
    EXPECT_EQ(p.row(Row::sleep).value("valueText").toString(), QStringLiteral("45 分钟"));
    config.repeatPerWord = -1;
    p.format.setConfig(config);
    EXPECT_EQ(p.row(Row::repeats).value("selection").toDouble(), -1.0);
    EXPECT_EQ(p.format.zhAudioSubtitle(), QStringLiteral("英文后跟一遍中文 · 中文始终显示"));
}

TEST(ListeningSettingsPanelFormatTest, CustomClampsAValueOutsideItsRangeAndStaysOpenUntilAPresetIsChosen)
{
    PanelParts p;
    PracticeConfig config;
    config.repeatPerWord = -1;
    p.format.setConfig(config);
    // The timer is still off, and 0 lies below the row's smallest value, so opening custom applies
    // 1. The same happens to the endless -1 of the repeats row further down, which becomes 1.
    p.format.choose(int(Row::sleep), QStringLiteral("custom"));
    ASSERT_EQ(p.sleeps.count(), 1);
    EXPECT_EQ(p.sleeps.last().at(0).toInt(), 1) << "a 1-minute timer";
    p.format.choose(int(Row::repeats), QStringLiteral("custom"));
    ASSERT_EQ(p.changes.count(), 1);
    EXPECT_EQ(p.lastChange().repeatPerWord, 1);

    p.format.choose(int(Row::gap), QStringLiteral("custom"));
    EXPECT_EQ(p.changes.count(), 1) << "0 s is inside the range: nothing applied";
    EXPECT_TRUE(p.row(Row::gap).value("customMode").toBool());
    EXPECT_EQ(p.row(Row::gap).value("valueText").toString(), QStringLiteral("0 秒"));
    p.format.step(int(Row::gap), 1);
    EXPECT_EQ(p.lastChange().repeatGapSeconds, 0.1);
    // Hands a config back with a gap of 0.5, which equals a preset. The open custom mode outranks
    // the match, so the row must not jump to the preset while the user is stepping through values.
    PracticeConfig stepped = p.lastChange();
    stepped.repeatGapSeconds = 0.5;
    p.format.setConfig(stepped);
    EXPECT_EQ(p.row(Row::gap).value("selection").toString(), QStringLiteral("custom")) << "stepped onto a preset";
    p.format.choose(int(Row::gap), 0.5);
    EXPECT_FALSE(p.row(Row::gap).value("customMode").toBool());
}

TEST(ListeningSettingsPanelFormatTest, EachEditPassesAllSixFieldsAndTheSleepRowOnlyMinutes)
{
    PanelParts p;
    PracticeConfig config;
    // All six values differ from the defaults, so a field dropped on the way out would come back
    // as its default and break the comparison.
    config.repeatPerWord = 3;
    config.includeZhAudio = false;
    config.repeatGapSeconds = 1.5;
    config.speed = 0.75;
    config.queueLoop = QueueLoopMode::single;
    config.shuffle = true;
    p.format.setConfig(config);

    p.format.choose(int(Row::speed), 1.25);
    PracticeConfig expected = config;
    expected.speed = 1.25;
    EXPECT_EQ(p.lastChange(), expected);
    p.format.setChineseAudio(true);
    // Built from the original config again, with speed 0.75 and not 1.25: an edit starts from the
    // config last set, not from the change emitted before it.
    expected = config;
    expected.includeZhAudio = true;
    EXPECT_EQ(p.lastChange(), expected);
    EXPECT_EQ(p.changes.count(), 2);

    p.format.choose(int(Row::sleep), 15.0);
    p.format.choose(int(Row::sleep), 0.0);
    ASSERT_EQ(p.sleeps.count(), 2);
    EXPECT_EQ(p.sleeps.at(0).at(0).toInt(), 15);
    EXPECT_EQ(p.sleeps.at(1).at(0).toInt(), 0);
    // Still the two changes from before: the sleep row reports through its own signal and leaves
    // the config alone.
    EXPECT_EQ(p.changes.count(), 2);
}

} // namespace
} // namespace lexo
