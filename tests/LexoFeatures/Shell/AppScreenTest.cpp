/*
 * Checks that a screen describes its page at once but builds the entry behind it later, when its
 * inputs are first read. AppScreen::of gets a function that makes the entry's needs, and the
 * fixture counts calls to it as well as entries built, destroyed and reset. One entry type holds
 * no account data and the other can be reset at sign-out, which shows when builtSignOutPart has
 * something to return.
 */
#include "LexoFeatures/Shell/AppScreen.h"
#include "support/Await.h"

#include <QCoro/QCoroTask>

#include <functional>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// What a test's entries need: counts of what happened to them.
struct EntryNeeds {
    // Pointers to the fixture's counters, so that a count can still be read after the entry that
    // raised it is gone.
    int *built;
    int *destroyed;
    int *resets;
    QObject *shared;
};

// An entry that holds nothing of an account: its page takes an object of the services and one of its own.
class PlainEntry final : public QObject {
public:
    static constexpr const char *page = "Plain/PlainPage.qml";
    using Needs = EntryNeeds;

    explicit PlainEntry(const Needs &services)
        : m_services(services)
        , m_own(new QObject(this))
    {
        ++*services.built;
    }
    ~PlainEntry() override { ++*m_services.destroyed; }

    [[nodiscard]] QVariantMap pageInputs() const
    {
        return { { QStringLiteral("shared"), QVariant::fromValue(m_services.shared) },
            { QStringLiteral("own"), QVariant::fromValue(m_own) }, { QStringLiteral("label"), QStringLiteral("x") } };
    }

private:
    // A copy, because the needs come from a function that returns them by value and a reference
    // could outlive that temporary.
    EntryNeeds m_services;
    QObject *m_own;
};

// An entry that holds an account's data: the sign-out clean-up resets it.
class AccountEntry final : public QObject, public SignOutResetting {
public:
    static constexpr const char *page = "Account/AccountPage.qml";
    using Needs = EntryNeeds;

    explicit AccountEntry(const Needs &services)
        : m_services(services)
    {
        ++*services.built;
    }

    [[nodiscard]] QVariantMap pageInputs() const { return {}; }
    QCoro::Task<> resetForSignOut() override
    {
        ++*m_services.resets;
        co_return;
    }

private:
    EntryNeeds m_services;
};

class AppScreenTest : public ::testing::Test {
protected:
    int built = 0;
    int destroyed = 0;
    int resets = 0;
    QObject shared;
    const EntryNeeds services { &built, &destroyed, &resets, &shared };
    // How often an entry's needs were made.
    int needsMade = 0;

    // The needs of a screen's entry, counted as they are made.
    [[nodiscard]] std::function<EntryNeeds()> countedNeeds()
    {
        // Captures the fixture, so the screen must not ask for needs after the test object is
        // gone.
        return [this] {
            ++needsMade;
            return services;
        };
    }
};

TEST_F(AppScreenTest, AnEntrysScreenBuildsItOnceWhenItsInputsAreFirstReadAndKeepsItWithTheScreen)
{
    auto screen = AppScreen::of<PlainEntry>(AppSidebar::library, countedNeeds());
    EXPECT_EQ(screen->section(), AppSidebar::library);
    EXPECT_EQ(screen->page(), QUrl(QStringLiteral("qrc:/Lexo/Features/Plain/PlainPage.qml")));
    EXPECT_TRUE(screen->children().isEmpty());
    EXPECT_EQ(built, 0);
    EXPECT_EQ(needsMade, 0) << "what the entry needs is made only when its page first shows";

    const QVariantMap inputs = screen->inputs();
    const QObjectList owned = screen->children();
    ASSERT_EQ(owned.size(), 1) << "the entry goes with its screen";
    EXPECT_TRUE(dynamic_cast<PlainEntry *>(owned.front()));
    // QVariantMap keeps its keys sorted, so they are expected alphabetically and not in the order
    // pageInputs lists them.
    EXPECT_EQ(inputs.keys(), QStringList({ QStringLiteral("label"), QStringLiteral("own"), QStringLiteral("shared") }));
    EXPECT_EQ(screen->input(QStringLiteral("shared")), &shared);
    QObject *own = screen->input(QStringLiteral("own"));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(inputs.value(QStringLiteral("label")).toString(), QStringLiteral("x"));
    // A second read gives the same objects, and the counts below stay at 1.
    EXPECT_EQ(screen->inputs(), inputs);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(needsMade, 1);
    // Null although the entry is built, because PlainEntry is not a SignOutResetting.
    EXPECT_EQ(screen->builtSignOutPart(), nullptr);

    screen.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(AppScreenTest, TheSignOutCleanUpReachesAnAccountEntryOnlyOnceItWasBuilt)
{
    const auto screen = AppScreen::of<AccountEntry>(AppSidebar::practice, countedNeeds());
    // Asking for the part does not build the entry: without one there is no account data to reset,
    // and built stays 0.
    EXPECT_EQ(screen->builtSignOutPart(), nullptr);
    EXPECT_EQ(built, 0);

    (void)screen->inputs();
    SignOutResetting *part = screen->builtSignOutPart();
    ASSERT_NE(part, nullptr);
    test::await(part->resetForSignOut());
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(built, 1);
}

} // namespace
} // namespace lexo
