/*
 * Checks heat detection on a temporary tree of thermal zone files, first through the function that
 * scans the zones and then through the desktop signals that poll it. A test writes temperatures
 * and trip points as text, and the code under test reads them from the folder it is given.
 * Rewriting a temperature file stands for the machine warming up.
 */
#include "LexoPlatform/ThermalZones.h"
#include "LexoPlatform/DesktopSystemSignals.h"

#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// A sysfs-like tree: zone files hold millidegrees and trip types as the kernel writes them.
class ThermalFixture {
public:
    void zone(int index, const QByteArray &temp, const QList<std::pair<QByteArray, QByteArray>> &trips)
    {
        const QString dir = folder.filePath(QStringLiteral("thermal_zone%1").arg(index));
        QDir().mkpath(dir);
        write(dir + u"/temp", temp);
        // The position in the list becomes the trip point's number, so the order of the pairs
        // decides which passive trip is the first.
        for (qsizetype i = 0; i < trips.size(); ++i) {
            write(dir + QStringLiteral("/trip_point_%1_type").arg(i), trips[i].first);
            write(dir + QStringLiteral("/trip_point_%1_temp").arg(i), trips[i].second);
        }
    }
    // Static, so a test can also overwrite a single file of a zone that already exists; truncating
    // removes the old text.
    static void write(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text + "\n");
    }
    [[nodiscard]] QString root() const { return folder.path(); }

    test::TempFolder folder;
};

TEST(ThermalZones, AZoneIsHotFromItsFirstPassiveTripPoint)
{
    struct Case {
        const char *name;
        QByteArray temp;
        QList<std::pair<QByteArray, QByteArray>> trips;
        bool hot;
    };
    // The limit itself counts as hot: 80000 is, 79999 is not. In the third case 85000 is above the
    // second passive trip, 70000, but below the first, 90000, so the zone is not hot.
    const Case cases[] = {
        { "below the passive trip", "79999", { { "critical", "105000" }, { "passive", "80000" } }, false },
        { "at the passive trip", "80000", { { "critical", "105000" }, { "passive", "80000" } }, true },
        { "only the first passive trip counts", "85000", { { "passive", "90000" }, { "passive", "70000" } }, false },
        { "no passive trip", "99000", { { "active", "50000" }, { "critical", "105000" } }, false },
        { "unreadable temperature", "n/a", { { "passive", "80000" } }, false },
    };
    for (const Case &c : cases) {
        ThermalFixture fixture;
        // This zone stays cool at 40000 against 80000, so the result rests on zone 1 and the scan
        // has to go past the first zone.
        fixture.zone(0, "40000", { { "passive", "80000" } });
        fixture.zone(1, c.temp, c.trips);
        EXPECT_EQ(ThermalZones::anyAtPassiveTrip(fixture.root()), c.hot) << c.name;
    }
    EXPECT_FALSE(ThermalZones::anyAtPassiveTrip(QStringLiteral("/nonexistent/thermal")));
}

TEST(DesktopSystemSignals, PollsHeatOnlyWhileAsked)
{
    ThermalFixture fixture;
    fixture.zone(0, "50000", { { "passive", "80000" } });
    DesktopSystemSignals desktop(fixture.root());
    EXPECT_FALSE(desktop.thermalThrottled());
    EXPECT_FALSE(desktop.isThermalPolling());

    // The heat rises past the trip while polling is off. No event loop runs before the checks
    // below, so the one change counted comes from the call that turns polling on, not from a
    // timer.
    ThermalFixture::write(fixture.root() + u"/thermal_zone0/temp", "81000");
    int changes = 0;
    QObject::connect(&desktop, &SystemSignals::changed, [&changes] { ++changes; });
    desktop.setThermalPolling(true);
    EXPECT_TRUE(desktop.isThermalPolling());
    EXPECT_TRUE(desktop.thermalThrottled()) << "turning polling on reads at once";
    EXPECT_EQ(changes, 1);

    desktop.setThermalPolling(false);
    EXPECT_FALSE(desktop.isThermalPolling());
}

TEST(DesktopSystemSignals, WithoutAPortalPowerSavingReadsOff)
{
    DesktopSystemSignals desktop(QStringLiteral("/nonexistent/thermal"));
    // Lets events already queued by the constructor be handled first, so the readings below are
    // taken after them.
    QCoreApplication::processEvents();
    EXPECT_FALSE(desktop.lowPowerMode());
    EXPECT_FALSE(desktop.thermalThrottled());
}

} // namespace
} // namespace lexo
