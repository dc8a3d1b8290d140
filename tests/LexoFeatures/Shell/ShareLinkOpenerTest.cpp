/*
 * Feeds the opener single URLs and process arguments, then checks where the router ends up and
 * what the library was told. A share link has an effect only while a library is attached: it
 * selects the library section and hands over the slug. The fake library writes into the shared
 * log, so an empty log next to an unchanged section means that nothing happened.
 */
#include "LexoFeatures/Shell/ShareLinkOpener.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/ShellLaunchFakes.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

class ShareLinkOpenerTest : public ::testing::Test {
protected:
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    AppRouter router { defaults };
    ShellCallLog log;
    FakeLibraryLaunch library { log };
    ShareLinkOpener opener { router };
};

TEST_F(ShareLinkOpenerTest, AShareLinkSelectsTheLibraryWithItsSlugAndOtherURLsChangeNothing)
{
    opener.setLibrary(&library);
    opener.open(QUrl(QStringLiteral("https://lexo.example/about")));
    EXPECT_EQ(router.selectedSidebar(), AppSidebar::capture);
    EXPECT_TRUE(log.calls.isEmpty());
    // The flag ahead of the link shows that the link is picked out from among other arguments.
    opener.openArguments({ QStringLiteral("--verbose"), QStringLiteral("lexo://share/abcdEFGH1234") });
    EXPECT_EQ(router.selectedSidebar(), AppSidebar::library);
    EXPECT_EQ(log.calls, QStringList { QStringLiteral("library.pendingShareSlug(abcdEFGH1234)") });
}

TEST_F(ShareLinkOpenerTest, ALinkBeforeTheLibraryExistsChangesNothing)
{
    opener.open(QUrl(QStringLiteral("lexo://share/abcdEFGH1234")));
    EXPECT_EQ(router.selectedSidebar(), AppSidebar::capture);
    EXPECT_TRUE(log.calls.isEmpty());
}

} // namespace
} // namespace lexo
