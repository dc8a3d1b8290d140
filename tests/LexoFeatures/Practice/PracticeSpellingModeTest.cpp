#include "LexoFeatures/Practice/PracticeScreenHarness.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

using PracticeSpellingModeTest = PracticeScreenQmlTest;

TEST_F(PracticeSpellingModeTest, TheSpellingModeShowsTheSpellingScreenWithTheStoredListSwitch)
{
    s.listening.library.api.groups.append(libGroup(QStringLiteral("g1"), QStringLiteral("日常")));
    s.listening.library.api.words.insert(QStringLiteral("g1"), { listeningWord(QStringLiteral("a")) });
    s.preferences.setShowItemsList(false);
    showScreen(QStringLiteral("spelling"), 1100, 760);
    ASSERT_TRUE(loader.waitForProperty(&s.spelling, "state", QVariant::fromValue(SpellingViewModel::State::spelling)));
    settle();
    QQuickItem *screen = loader.find<QQuickItem>(QStringLiteral("spellingView"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_FALSE(screen->property("showItems").toBool());
    EXPECT_TRUE(loader.find<QQuickItem>(QStringLiteral("spellingField"))->hasActiveFocus());
    s.preferences.setShowItemsList(true);
    EXPECT_TRUE(screen->property("showItems").toBool());
    capture(QStringLiteral("spelling"));
}

} // namespace
} // namespace lexo::test
