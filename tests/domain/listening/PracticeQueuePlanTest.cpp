/*
 * Checks how a listening queue is built from units and a configuration, and how playback moves
 * through it. The plan turns units into a flat list of tracks; nextIndex, gap and resumeUnitId
 * then decide what plays next, how long the pause is and where to go on when units are missing.
 * The tests are tables of inputs and expected results, with track ids as the readable form of a
 * track. The rest covers parsing those ids, strict decoding of PracticeConfig and equality of
 * player phases.
 */
#include "domain/listening/PracticeQueuePlan.h"
#include "domain/listening/PlayerPhase.h"
#include "domain/listening/PracticeAudioConstants.h"

#include "domain/json/JsonTestSupport.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using K = TrackKind;
using L = QueueLoopMode;

// Reduces a plan to its track ids, so a whole queue can be compared with a list of strings in one
// step.
QStringList ids(const PracticeQueuePlan &plan)
{
    QStringList out;
    for (const TrackRef &t : plan.tracks)
        out.append(t.id());
    return out;
}

// Sets the three fields that differ between tests and leaves the others at the defaults of
// PracticeConfig.
PracticeConfig configWith(qint64 repeatPerWord, double repeatGapSeconds = 0.0, bool includeZhAudio = true)
{
    PracticeConfig c;
    c.repeatPerWord = repeatPerWord;
    c.repeatGapSeconds = repeatGapSeconds;
    c.includeZhAudio = includeZhAudio;
    return c;
}

// The second unit has no Chinese text on purpose, so it gets no Chinese track. The index tests
// below depend on this: with three repeats the queue has 4 tracks for "a" and 3 for "b".
const QList<PracticeAudioUnit> kUnits = { { "a", "apple", "苹果" }, { "b", "banana", "" } };

// Each unit gives its English track repeated, then at most one Chinese track. A repeat count of 0
// or below is raised to 1. Only an empty Chinese text is skipped: a single space still gives a
// track, and so does an empty English text. Track ids are not unique, since a unit listed twice
// gives "d-en-0" twice.
TEST(PracticeQueuePlan, BuildsTracksInUnitOrder)
{
    struct Row {
        const char *name;
        QList<PracticeAudioUnit> units;
        PracticeConfig config;
        QStringList tracks;
    } rows[] = {
        { "repeat 3 with an empty Chinese text", kUnits, configWith(3),
            { "a-en-0", "a-en-1", "a-en-2", "a-zh-0", "b-en-0", "b-en-1", "b-en-2" } },
        { "repeat 0 plays once", kUnits, configWith(0), { "a-en-0", "a-zh-0", "b-en-0" } },
        { "negative repeat plays once", kUnits, configWith(-3), { "a-en-0", "a-zh-0", "b-en-0" } },
        { "Chinese audio off", kUnits, configWith(2, 0, false), { "a-en-0", "a-en-1", "b-en-0", "b-en-1" } },
        { "blank Chinese still plays, empty English too", { { "c", "", " " } }, configWith(1), { "c-en-0", "c-zh-0" } },
        { "a repeated id gives two runs", { { "d", "x", "" }, { "d", "x", "" } }, configWith(1),
            { "d-en-0", "d-en-0" } },
        { "no units", {}, configWith(3), {} },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const PracticeQueuePlan plan(r.units, r.config);
        EXPECT_EQ(ids(plan), r.tracks);
        EXPECT_EQ(plan.count(), r.tracks.size());
        EXPECT_EQ(plan.isEmpty(), r.tracks.isEmpty());
    }
}

TEST(PracticeQueuePlan, NextIndexByLoopMode)
{
    // Gives 7 tracks: indexes 0 to 3 belong to "a" and 4 to 6 to "b". Looping a single unit
    // returns to the first track of that unit, so 3 leads to 0 and 6 leads to 4. Looping the queue
    // goes from 6 to 0, and with looping off 6 has no successor. An index outside the queue, such
    // as 7 or -1, gives no next track even when the queue loops.
    const PracticeQueuePlan plan(kUnits, configWith(3));
    const PracticeQueuePlan single({ { "x", "x", "" } }, configWith(1));
    // With no tracks there is nothing to wrap to, so both loop modes give no next index.
    const PracticeQueuePlan empty;
    struct Row {
        const PracticeQueuePlan &plan;
        qint64 index;
        L loop;
        std::optional<qint64> next;
    } rows[] = {
        { plan, 3, L::single, 0 },
        { plan, 6, L::single, 4 },
        { plan, 4, L::single, 5 },
        { plan, 1, L::single, 2 },
        { plan, 6, L::queue, 0 },
        { plan, 2, L::queue, 3 },
        { plan, 6, L::off, std::nullopt },
        { plan, 5, L::off, 6 },
        { plan, 7, L::queue, std::nullopt },
        { plan, -1, L::off, std::nullopt },
        { single, 0, L::queue, 0 },
        { single, 0, L::single, 0 },
        { single, 0, L::off, std::nullopt },
        { empty, 0, L::queue, std::nullopt },
        { empty, 0, L::single, std::nullopt },
    };
    for (const Row &r : rows)
        EXPECT_EQ(r.plan.nextIndex(r.index, r.loop), r.next) << "index " << r.index << " loop " << int(r.loop);
}

// The pause depends on the kind of step. With a gap of 1.0 s, English to English in one unit waits
// the full 1000 ms, English to its own Chinese 250 ms and a change of unit 400 ms, while Chinese
// back to its own English does not wait. A gap of zero, below zero or NaN turns the pauses off.
// The result is rounded, so 0.0025 s is 2.5 ms and gives 3, and 1e300 stops at the largest qint64
// instead of overflowing.
TEST(PracticeQueuePlan, GapBetweenTracks)
{
    const TrackRef a0 { "a", K::en, 0 }, a1 { "a", K::en, 1 }, a2 { "a", K::en, 2 }, az { "a", K::zh, 0 };
    const TrackRef b0 { "b", K::en, 0 }, b2 { "b", K::en, 2 };
    struct Row {
        double gapSeconds;
        TrackRef from;
        TrackRef to;
        qint64 ms;
    } rows[] = {
        { 0.0, a0, a1, 0 },
        { 0.0, az, b0, 0 },
        { 0.0, a2, az, 0 },
        { -1.0, a0, b0, 0 },
        { 1.0, a0, a1, 1000 },
        { 1.0, a2, az, 250 },
        { 1.0, az, b0, 400 },
        { 1.0, az, a0, 0 },
        { 1.0, b2, a0, 400 },
        { 1.0, a0, a0, 1000 },
        { 0.0025, a0, a1, 3 },
        { 1.5, a1, a0, 1500 },
        { std::nan(""), a0, b0, 0 },
        { 1e300, a0, a1, std::numeric_limits<qint64>::max() },
    };
    for (const Row &r : rows) {
        PracticeConfig config;
        config.repeatGapSeconds = r.gapSeconds;
        EXPECT_EQ(PracticeQueuePlan::gap(r.from, r.to, config), r.ms)
            << r.gapSeconds << " " << r.from.id().toStdString() << " → " << r.to.id().toStdString();
    }
}

// The search follows the full order, not the order of the available list: after "b" come "c" and
// "d", and "d" is the first one available, although "a" is available too. With a loop mode on, it
// goes round to the start, and single acts like queue here. An unknown id such as "x" starts from
// the beginning when wrapping is on and finds nothing when it is off.
TEST(PracticeQueuePlan, ResumePoint)
{
    const QStringList order { "a", "b", "c", "d" };
    struct Row {
        QString after;
        QStringList available;
        L wrap;
        std::optional<QString> resume;
    } rows[] = {
        { "b", { "d", "a" }, L::off, QStringLiteral("d") },
        { "b", { "a" }, L::queue, QStringLiteral("a") },
        { "b", { "a" }, L::off, std::nullopt },
        { "x", { "c", "d" }, L::single, QStringLiteral("c") },
        { "x", { "c", "d" }, L::off, std::nullopt },
        { "b", {}, L::queue, std::nullopt },
        { "d", { "a", "b" }, L::single, QStringLiteral("a") },
    };
    for (const Row &r : rows)
        EXPECT_EQ(PracticeQueuePlan::resumeUnitId(r.after, order, r.available, r.wrap), r.resume)
            << r.after.toStdString() << " " << r.available.join(',').toStdString();
}

TEST(TrackRef, IdsAndTheirParts)
{
    EXPECT_EQ((TrackRef { "w42", K::en, 1 }.id()), QStringLiteral("w42-en-1"));
    EXPECT_EQ((TrackRef { "w42", K::zh, 0 }.id()), QStringLiteral("w42-zh-0"));
    struct Row {
        const char *trackId;
        std::optional<QString> unitId;
        std::optional<TrackKind> kind;
    } rows[] = {
        { "w1-en-12", QStringLiteral("w1"), K::en },
        { "a-en-b-zh-0", QStringLiteral("a-en-b"), K::zh },
        { "-zh-0", QString(), K::zh },
        { "w1-en-", std::nullopt, std::nullopt },
        { "w1-fr-0", std::nullopt, std::nullopt },
        { "w1-EN-0", std::nullopt, std::nullopt },
        { "w1-en-0x", std::nullopt, std::nullopt },
    };
    // Ids are read from the end, because a unit id may itself contain "-en-": "a-en-b-zh-0" gives
    // the unit "a-en-b" and the Chinese kind. The last part must be digits only, and the kind must
    // be lower case. An empty unit id is still a valid result, different from no result.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.trackId);
        EXPECT_EQ(TrackRef::unitIdFromTrackId(QLatin1String(r.trackId)), r.unitId);
        EXPECT_EQ(trackKindFromTrackId(QLatin1String(r.trackId)), r.kind);
    }
}

TEST(PracticeConfig, DecodesStrictlyAndRoundTrips)
{
    // The unknown key "extra" is ignored, and the whole number 1 is accepted for the gap, which is
    // a double.
    const PracticeConfig decoded = PracticeConfig::fromJson(test::jsonObject(
        R"({"repeatPerWord":2,"includeZhAudio":false,"repeatGapSeconds":1,"speed":0.75,"queueLoop":"single","shuffle":true,"extra":1})"));
    const PracticeConfig expected { 2, false, 1.0, 0.75, L::single, true };
    EXPECT_EQ(decoded, expected);
    EXPECT_EQ(PracticeConfig::fromJson(expected.toJson()), expected);
    // Six keys means that each field is written, even one that equals its default. Decoding needs
    // this, because a missing key such as "shuffle" is an error and is not filled with a default.
    EXPECT_EQ(expected.toJson().keys().size(), 6);
    EXPECT_EQ(PracticeConfig::default_(), (PracticeConfig { 1, true, 0.0, 1.0, L::queue, false }));

    using Kind = JsonDecodingError::Kind;
    // Four ways to be wrong, with their kinds: a missing key, a string that is no known loop mode,
    // a fraction where a whole number is needed, and null for a required field.
    test::expectJsonFailures<PracticeConfig>({
        { R"({"repeatPerWord":2,"includeZhAudio":false,"repeatGapSeconds":1,"speed":0.75,"queueLoop":"single"})",
            Kind::keyNotFound, R"(Missing required key "shuffle")", "shuffle" },
        { R"({"repeatPerWord":2,"includeZhAudio":false,"repeatGapSeconds":1,"speed":0.75,"queueLoop":"loop","shuffle":true})",
            Kind::dataCorrupted, "Unknown QueueLoopMode raw value: loop", "queueLoop" },
        { R"({"repeatPerWord":2.5,"includeZhAudio":false,"repeatGapSeconds":1,"speed":0.75,"queueLoop":"off","shuffle":true})",
            Kind::typeMismatch, "Expected Int but found the number 2.5", "repeatPerWord" },
        { R"({"repeatPerWord":2,"includeZhAudio":null,"repeatGapSeconds":1,"speed":0.75,"queueLoop":"off","shuffle":true})",
            Kind::valueNotFound, R"(Null for required key "includeZhAudio")", "includeZhAudio" },
    });
}

// Two error phases are equal only when their messages match, so a new message counts as a change
// of phase.
TEST(PlayerPhase, ErrorsEqualByMessage)
{
    EXPECT_EQ(PlayerPhase::error(QStringLiteral("x")), PlayerPhase::error(QStringLiteral("x")));
    EXPECT_NE(PlayerPhase::error(QStringLiteral("x")), PlayerPhase::error(QStringLiteral("y")));
    EXPECT_NE(PlayerPhase::ready(), PlayerPhase::empty());
    // The choices are multiples of 0.5, which a double holds exactly, so comparing them with == is
    // reliable.
    EXPECT_EQ(PracticeAudioConstants::repeatGapChoices, (QList<double> { 0.0, 0.5, 1.0, 1.5, 2.0, 3.0 }));
}

} // namespace
} // namespace lexo
