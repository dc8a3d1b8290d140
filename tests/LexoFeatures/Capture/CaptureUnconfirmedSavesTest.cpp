#include "LexoFeatures/Capture/CaptureUnconfirmedSaves.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace lexo {
namespace {

// Turn "A" as the server or the cache holds it: unsaved, or saved in a group with or without a unit.
CaptureTurnWire savesTurn(std::optional<QString> group = std::nullopt, std::optional<QString> unit = std::nullopt)
{
    CaptureTurnWire turn;
    turn.clientId = QStringLiteral("A");
    turn.clientCreatedAt = 1;
    turn.word = QStringLiteral("serendipity");
    turn.synced = true;
    turn.savedGroupId = group;
    turn.savedGroupName = group ? std::optional<QString>(QStringLiteral("name of ") + *group) : std::nullopt;
    turn.savedUnitId = unit;
    return turn;
}

// What one restore does with a save of turn "A" into group "g", after what happened to it here, by
// what the server shows of the turn.
TEST(CaptureUnconfirmedSavesTest, ARestoreConfirmsSettlesOrWaitsForASave)
{
    struct Case {
        const char *name;
        std::function<void(CaptureUnconfirmedSaves &)> before;
        QList<CaptureTurnWire> fetched;
        bool kept;
        bool toSettle;
        // What the cache keeps of the turn: its group and unit.
        std::optional<QString> cachedGroup;
        std::optional<QString> cachedUnit;
    };
    const auto running = [](CaptureUnconfirmedSaves &saves) {
        saves.begin(QStringLiteral("A"), QStringLiteral("g"), QStringLiteral("name of g"));
    };
    const auto ended = [&](CaptureUnconfirmedSaves &saves) {
        running(saves);
        saves.end(QStringLiteral("A"));
    };
    const auto earlierRun = [](CaptureUnconfirmedSaves &saves) { saves.seed({ savesTurn(QStringLiteral("g")) }); };
    const QList<Case> cases {
        { "running, server unsaved", running, { savesTurn() }, true, false, QStringLiteral("g"), std::nullopt },
        { "ended, server unsaved", ended, { savesTurn() }, true, true, QStringLiteral("g"), std::nullopt },
        { "earlier run, server unsaved", earlierRun, { savesTurn() }, true, true, QStringLiteral("g"), std::nullopt },
        { "earlier run, server saved", earlierRun, { savesTurn(QStringLiteral("g"), QStringLiteral("u1")) }, false,
            false, QStringLiteral("g"), QStringLiteral("u1") },
        { "running, server saved", running, { savesTurn(QStringLiteral("g"), QStringLiteral("u1")) }, false, false,
            QStringLiteral("g"), QStringLiteral("u1") },
        { "ended, moved elsewhere since", ended, { savesTurn(QStringLiteral("h"), QStringLiteral("u2")) }, false, false,
            QStringLiteral("h"), QStringLiteral("u2") },
        // A server copy with a group and no unit is no settled save.
        { "ended, server saving", ended, { savesTurn(QStringLiteral("g")) }, true, true, QStringLiteral("g"),
            std::nullopt },
        { "ended, turn gone", ended, {}, false, false, std::nullopt, std::nullopt },
        { "no save", [](CaptureUnconfirmedSaves &) {}, { savesTurn() }, false, false, std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CaptureUnconfirmedSaves saves;
        c.before(saves);
        const CaptureUnconfirmedSaves::Merge merge = saves.merge(c.fetched);
        EXPECT_EQ(saves.save(QStringLiteral("A")).has_value(), c.kept);
        EXPECT_EQ(merge.toSettle.contains(QStringLiteral("A")), c.toSettle);
        if (c.toSettle) {
            EXPECT_EQ(merge.toSettle.value(QStringLiteral("A")).groupID, QStringLiteral("g"));
            EXPECT_EQ(merge.toSettle.value(QStringLiteral("A")).groupName, QStringLiteral("name of g"));
        }
        ASSERT_EQ(merge.cacheRows.size(), c.fetched.size());
        if (!c.fetched.isEmpty()) {
            EXPECT_EQ(merge.cacheRows.first().savedGroupId, c.cachedGroup);
            EXPECT_EQ(merge.cacheRows.first().savedUnitId, c.cachedUnit);
            // Everything else of the server's turn is cached as it came.
            EXPECT_EQ(merge.cacheRows.first().word, c.fetched.first().word);
        }
    }
}

TEST(CaptureUnconfirmedSavesTest, OnlyCachedRowsWithAGroupAndNoUnitAreSavesOfAnEarlierRun)
{
    CaptureTurnWire saving = savesTurn(QStringLiteral("g"));
    CaptureTurnWire settled = savesTurn(QStringLiteral("g"), QStringLiteral("u1"));
    settled.clientId = QStringLiteral("B");
    CaptureTurnWire unsaved = savesTurn();
    unsaved.clientId = QStringLiteral("C");
    CaptureUnconfirmedSaves saves;
    saves.seed({ saving, settled, unsaved });
    ASSERT_TRUE(saves.save(QStringLiteral("A")));
    EXPECT_FALSE(saves.save(QStringLiteral("A"))->running);
    EXPECT_EQ(saves.save(QStringLiteral("A"))->groupName, QStringLiteral("name of g"));
    EXPECT_FALSE(saves.save(QStringLiteral("B")));
    EXPECT_FALSE(saves.save(QStringLiteral("C")));
    // A save begun in this run keeps running whatever the cache says.
    saves.begin(QStringLiteral("C"), QStringLiteral("h"), QStringLiteral("name of h"));
    CaptureTurnWire cachedC = savesTurn(QStringLiteral("g"));
    cachedC.clientId = QStringLiteral("C");
    saves.seed({ cachedC });
    EXPECT_TRUE(saves.save(QStringLiteral("C"))->running);
    EXPECT_EQ(saves.save(QStringLiteral("C"))->groupID, QStringLiteral("h"));
    saves.remove(QStringLiteral("A"));
    EXPECT_FALSE(saves.save(QStringLiteral("A")));
    saves.clear();
    EXPECT_TRUE(saves.isEmpty());
}

} // namespace
} // namespace lexo
