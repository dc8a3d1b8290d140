#include "Lexo/AppSurface.h"
#include "Lexo/AppWindowHarness.h"
#include "Lexo/LexoMacApp.h"
#include "LexoFeatures/Capture/CaptureView.h"
#include "LexoFeatures/Capture/CaptureViewModel.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/ShellWindowController.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "emulator/BackendEmulator.h"
#include "support/Settle.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace lexo {
namespace {

using namespace test;

// The whole application on the backend emulator, signed in to an account with two turns and a group, the chat
// tutor switched on and one of its answers' words opened as a card.
class MainWindowShortcutsTest : public ::testing::Test, public AppWindowHarness {
protected:
    void SetUp() override
    {
        const QString uid = backend.addEmailAccount(QStringLiteral("reader@example.com"));
        backend.addTurn(uid, QStringLiteral("serendipity"), QStringLiteral("意外发现珍奇事物的本领"));
        backend.addTurn(uid, QStringLiteral("run"), QStringLiteral("跑"));
        // A group for the chat card's group menu to offer.
        backend.addLibrary(uid, QStringLiteral("常用词"), { { QStringLiteral("run"), QStringLiteral("跑") } });
        defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
        defaults.setValue(LexoSettingsKeys::aiConsent, true);
        agentEnabled = true;
        makeRoot(LexoRegion::intl);
        window = openWindow();
        ASSERT_TRUE(window);
        ASSERT_NO_FATAL_FAILURE(startSignedIn(QStringLiteral("reader@example.com")));
        ASSERT_TRUE(waitFor([this] { return AppSurface(*root).capture()->timeline().items().size() == 2; }, 10000));

        ASSERT_NO_FATAL_FAILURE(askTheTutor(*window, QStringLiteral("What does apple mean?")));
        settle();
        loader.clickText(item(QStringLiteral("answerText_0")), QStringLiteral("apple 是"));
        ASSERT_TRUE(waitFor([this] { return shows(QStringLiteral("saveToggle")); }, 10000));
        settle();
    }

    // The item of that name on screen (the window's item tree, open popups included).
    [[nodiscard]] QQuickItem *item(const QString &name) const { return test::itemNamed(window->contentItem(), name); }
    [[nodiscard]] bool shows(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }

    QQuickWindow *window = nullptr;
};

// The menu's drill shortcuts act wherever the keyboard focus is in the window: after a click on a
// selectable text of the chat (its word card, an answer) or of a timeline card, and after Escape
// closed the chat card's group menu. Round after round, each click then each shortcut.
TEST_F(MainWindowShortcutsTest, TheDrillShortcutsActAfterClicksOnTheChatAndTheTimeline)
{
    struct Place {
        const char *name;
        const char *sidebarRow;
        AppSidebar section;
        // What the user does there before pressing the shortcut.
        std::function<void()> act;
    };
    const QList<Place> places {
        { "a click on the chat's word card", "sidebarRow.agent", AppSidebar::agent,
            [this] {
                ASSERT_TRUE(waitFor([this] { return shows(QStringLiteral("wordCard_0")); }));
                QQuickItem *card = item(QStringLiteral("wordCard_0"));
                QQuickItem *headword = test::itemNamed(card, QStringLiteral("heroText"));
                ASSERT_TRUE(headword);
                loader.click(headword, QPointF(4, headword->height() / 2));
            } },
        { "a click on the chat's background", "sidebarRow.agent", AppSidebar::agent,
            [this] {
                QQuickItem *answer = item(QStringLiteral("answerText_0"));
                ASSERT_TRUE(answer);
                // Beside the answer's words, on the column's free width.
                loader.click(answer, QPointF(answer->width() - 4, answer->height() / 2));
            } },
        { "a click on a timeline card", "sidebarRow.capture", AppSidebar::capture,
            [this] {
                ASSERT_TRUE(waitFor([this] { return shows(QStringLiteral("turnHero")); }));
                QQuickItem *headword = test::itemNamed(item(QStringLiteral("turnHero")), QStringLiteral("heroText"));
                ASSERT_TRUE(headword);
                loader.click(headword, QPointF(4, headword->height() / 2));
            } },
        { "Escape closing the chat card's group menu", "sidebarRow.agent", AppSidebar::agent,
            [this] {
                // As after the click that opened the card: the answer has the focus. The card's save
                // then asks for a group, none being used yet.
                QQuickItem *answer = item(QStringLiteral("answerText_0"));
                ASSERT_TRUE(answer);
                loader.click(answer, QPointF(answer->width() - 4, answer->height() / 2));
                ASSERT_TRUE(waitFor([this] { return shows(QStringLiteral("saveToggle")); }));
                settle();
                loader.click(item(QStringLiteral("saveToggle")));
                ASSERT_TRUE(waitFor([this] { return shows(QStringLiteral("groupRow_0")); }, 10000));
                settle();
                loader.key(Qt::Key_Escape);
                ASSERT_TRUE(waitFor([this] { return !shows(QStringLiteral("groupPicker")); }));
            } },
    };
    const struct {
        Qt::Key key;
        PracticeMode mode;
    } shortcuts[] = { { Qt::Key_1, PracticeMode::typing }, { Qt::Key_2, PracticeMode::spelling },
        { Qt::Key_3, PracticeMode::listening } };
    AppRouter &router = AppSurface(*root).router();
    for (int round = 1; round <= 3; ++round) {
        for (const Place &place : places) {
            for (const auto &shortcut : shortcuts) {
                SCOPED_TRACE(testing::Message()
                    << "round " << round << ", " << place.name << ", Ctrl+" << (int(shortcut.key) - int(Qt::Key_0)));
                ASSERT_NO_FATAL_FAILURE(goTo(QString::fromLatin1(place.sidebarRow), place.section));
                ASSERT_NO_FATAL_FAILURE(place.act());
                settle();
                ASSERT_EQ(router.selectedSidebar(), place.section);
                // The clicked text took the focus, as a user's click gives it.
                ASSERT_TRUE(window->activeFocusItem() && window->activeFocusItem()->inherits("QQuickTextEdit"));
                loader.key(shortcut.key, Qt::ControlModifier);
                EXPECT_TRUE(waitFor([&] {
                    return router.selectedSidebar() == AppSidebar::practice && router.practiceMode() == shortcut.mode;
                }));
            }
        }
    }
}

// Ctrl+Q quits from every sheet and dialog of the window while it is open, as it does from the
// screens: the tag sheet of a card (卡片标签), the chat card's group menu, 词库's new group sheet
// (its name field has the focus) and the update check's alert. The sheet then closes (Escape, or
// its cancel button), and the application is still there for the next one. Three rounds, each with every sheet.
TEST_F(MainWindowShortcutsTest, ControlQQuitsWhileASheetIsOpen)
{
    struct Sheet {
        const char *name;
        const char *sidebarRow;
        AppSidebar section;
        std::function<void()> open;
        // An item of the sheet on screen while it is open.
        const char *shown;
        // The button that closes it; none: Escape does.
        const char *closeButton = nullptr;
    };
    const QList<Sheet> sheets {
        { "卡片标签 over the translate screen", "sidebarRow.capture", AppSidebar::capture,
            [this] {
                CaptureView *view = AppSurface(*root).captureView();
                ASSERT_TRUE(view && !view->viewModel()->timeline().items().isEmpty());
                view->tagSheet()->openFor(view->viewModel()->timeline().items().constFirst().id);
            },
            "tagSystemsSheet" },
        { "the chat card's group menu", "sidebarRow.agent", AppSidebar::agent,
            [this] {
                ASSERT_TRUE(waitFor([this] { return shows(QStringLiteral("saveToggle")); }));
                settle();
                loader.click(item(QStringLiteral("saveToggle")));
            },
            "groupRow_0" },
        { "词库's new group sheet", "sidebarRow.library", AppSidebar::library,
            [this] {
                ASSERT_TRUE(waitFor([this] { return shows(QStringLiteral("newGroupChip")); }, 10000));
                settle();
                loader.click(item(QStringLiteral("newGroupChip")));
            },
            "createSheet:field", "createSheet:cancel" },
        { "the update check's alert", "sidebarRow.capture", AppSidebar::capture,
            [this] {
                QObject *check = loader.find<QObject>(QStringLiteral("checkUpdatesAction"));
                ASSERT_TRUE(check);
                QMetaObject::invokeMethod(check, "trigger");
            },
            "updateAlert:message" },
    };
    QSignalSpy quits(&loader.engine(), &QQmlEngine::quit);
    // From the screen, with no sheet open.
    ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.capture"), AppSidebar::capture));
    loader.key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return quits.count() == 1; })) << "Ctrl+Q did not quit from the screen";
    for (int round = 1; round <= 3; ++round) {
        for (const Sheet &sheet : sheets) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", " << sheet.name);
            ASSERT_NO_FATAL_FAILURE(goTo(QString::fromLatin1(sheet.sidebarRow), sheet.section));
            ASSERT_NO_FATAL_FAILURE(sheet.open());
            const QString shown = QString::fromLatin1(sheet.shown);
            ASSERT_TRUE(waitFor([&] { return shows(shown); }, 10000));
            settle();
            if (round == 1)
                loader.capture(QStringLiteral("quit-from-") + QString(shown).replace(u':', u'-'));
            const qsizetype before = quits.count();
            loader.key(Qt::Key_Q, Qt::ControlModifier);
            EXPECT_TRUE(waitFor([&] { return quits.count() == before + 1; })) << "Ctrl+Q did not quit";
            if (sheet.closeButton)
                loader.click(item(QString::fromLatin1(sheet.closeButton)));
            else
                loader.key(Qt::Key_Escape);
            ASSERT_TRUE(waitFor([&] { return !shows(shown); })) << "the sheet did not close";
            settle();
        }
    }
}

} // namespace
} // namespace lexo
