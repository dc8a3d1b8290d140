/*
 * Loads the real AppShell.qml in a window, drives it with keys, clicks and pointer moves, and
 * checks both what is drawn and what the router and the settings hold afterwards. A fixture joins
 * a real router, locale and shell controller to fakes for launch work, playback and system
 * signals; QML reaches them through the controller, passed in as `shell`. Tests look items up by
 * object name, act on them, then settle or wait before they assert, because much of the shell is
 * built or updated after the call returns. Stored settings and registered screens that must count
 * from the start are prepared before the window is opened.
 */
#include "LexoDesignSystem/Ambient/AmbientPolicy.h"
#include "LexoDesignSystem/Ambient/FakeSystemSignals.h"
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/AppScreen.h"
#include "LexoFeatures/Shell/AppServices.h"
#include "LexoFeatures/Shell/ShellLaunchFakes.h"
#include "LexoFeatures/Shell/ShellWindowController.h"
#include "LexoPlatform/LocaleDefaults.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/text/LocaleState.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/QmlLoader.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeAudioPlayback.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace lexo {
namespace {

using namespace test;

// Holds one complete shell per test. Members are built from top to bottom and destroyed from
// bottom to top, so each object stands below the ones its constructor takes: the router below the
// settings, the controller below the services and the loader last of all. Keep that order when
// adding a member.
class AppShellScreenTest : public ::testing::Test {
protected:
    // The provider is registered with one engine, and each test has a new loader with its own. The
    // constructor's body runs once all members exist, so the engine is there and no QML has been
    // loaded yet.
    AppShellScreenTest() { LexoIcon::installProvider(loader.engine()); }
    void SetUp() override { LexoFonts::install(); }

    // Stores the onboarding flag, builds the controller, hands it the services and only then loads
    // the QML. The defaults give a finished onboarding, so no sheet covers the shell, and no chat
    // row. A root that is not a window is reported here and returned as null, so callers wrap the
    // call in an ASSERT to stop there.
    QQuickWindow *openWindow(bool agentEnabled = false, bool onboarded = true)
    {
        defaults.setValue(LexoSettingsKeys::onboardingCompleted, onboarded);
        shell = std::make_unique<ShellWindowController>(router, defaults, locale, LexoRegion::intl, agentEnabled);
        // Both fakes write to the one `log`. `services` is null unless the test filled it before
        // opening the window; filling it afterwards has no effect on this call.
        shell->setServices({ &library, &capture, nullptr, nullptr, nullptr }, services.get());
        QObject *object = loader.load(QUrl(QStringLiteral("qrc:/Lexo/Features/Shell/AppShell.qml")),
            { { QStringLiteral("shell"), QVariant::fromValue(shell.get()) } });
        auto *window = qobject_cast<QQuickWindow *>(object);
        EXPECT_NE(window, nullptr);
        if (window) {
            // Shortcuts need an active window, and frames are drawn only for an exposed one, so
            // both are asked for before the test sends its first key.
            window->requestActivate();
            waitFor([window] { return window->isExposed(); });
        }
        settle();
        return window;
    }

    // Finds visual items by default. Menus, actions, sheets and alerts are plain objects rather
    // than QQuickItems, so they have to be looked up with `find<QObject>`.
    template <typename T = QQuickItem> T *find(const QString &name) const { return loader.find<T>(name); }
    void expectBuiltAfterTheFirstFrame(bool onboarded);

    FakeAccessibilitySettings accessibility;
    LexoMotion motion { accessibility };
    // Stands right after the object it installs, so it is destroyed before that object is. The
    // policy's installation below follows the same rule.
    SingletonInstallation<LexoMotion> motionInstalled { motion };
    FakeSystemSignals signals;
    AmbientPolicy policy { signals, accessibility };
    SingletonInstallation<AmbientPolicy> policyInstalled { policy };
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    // The language list comes from a fixed answer, zh-CN, instead of the machine's own setting.
    // The tests compare titles with Chinese text and would otherwise depend on where they run.
    LocaleState locale { localeDefaultsIn(defaults), [] { return QStringList { QStringLiteral("zh-CN") }; },
        { QStringLiteral("zh"), QStringLiteral("en") } };
    AppRouter router { defaults };
    ShellCallLog log;
    FakeLibraryLaunch library { log };
    FakeCaptureLaunch capture { log };
    // The screens' services when a test gives some; they outlive the window.
    TempFolder pages;
    FakeAudioPlayback playback;
    std::unique_ptr<AppScreen> screen;
    std::unique_ptr<AppScreen> otherScreen;
    std::unique_ptr<AppScreen> drillScreen;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<ShellWindowController> shell;
    // Last member, so first destroyed: the window and its bindings go while the controller, the
    // services and the screens they refer to still exist.
    QmlLoader loader;
};

TEST_F(AppShellScreenTest, ControlTwoOpensSpellingFromAnywhereAndAgainChangesNothing)
{
    ASSERT_TRUE(openWindow());
    loader.capture(QStringLiteral("capture"));
    loader.key(Qt::Key_2, Qt::ControlModifier);
    settle();
    EXPECT_EQ(router.selectedSidebar(), AppSidebar::practice);
    EXPECT_EQ(router.practiceMode(), PracticeMode::spelling);
    EXPECT_EQ(defaults.string(LexoSettingsKeys::practiceLastMode), QStringLiteral("spelling"));
    // The spies are connected after the first key press, so they count only what the second one
    // causes. Their sum is 0 only if neither the section nor the drill announced a change.
    QSignalSpy sections(&router, &AppRouter::selectedSidebarChanged);
    QSignalSpy modes(&router, &AppRouter::practiceModeChanged);
    loader.key(Qt::Key_2, Qt::ControlModifier);
    settle();
    EXPECT_EQ(sections.count() + modes.count(), 0);
    EXPECT_EQ(find(QStringLiteral("detailAmbient")), nullptr); // the practice screen draws its own
    auto *title = find(QStringLiteral("page.practice"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("title").toString(), QStringLiteral("拼写练习"));
    loader.capture(QStringLiteral("practice-spelling"));
}

TEST_F(AppShellScreenTest, DrawsTheStoredAmbientStyleAndRainForAnUnknownOne)
{
    // Written before the window opens, so the shell meets the unknown name on its first read. The
    // stored text stays "aurora"; only the style that is drawn falls back to "rain".
    defaults.setValue(LexoSettingsKeys::practiceAmbientStyle, QStringLiteral("aurora"));
    ASSERT_TRUE(openWindow());
    QQuickItem *ambient = find(QStringLiteral("detailAmbient"));
    ASSERT_TRUE(ambient);
    EXPECT_EQ(ambient->property("style").toString(), QStringLiteral("rain"));
    defaults.setValue(LexoSettingsKeys::practiceAmbientStyle, QStringLiteral("solid"));
    // There is no settle between the write and this read, so the new style has to reach the item
    // while `setValue` is still running. The item is looked up again instead of reusing `ambient`.
    EXPECT_EQ(find(QStringLiteral("detailAmbient"))->property("style").toString(), QStringLiteral("solid"));
}

// The window's first frame shows only the plain surface: the ambient background and the onboarding
// sheet are built once that frame is on screen, and a finished onboarding is never built at all.
void AppShellScreenTest::expectBuiltAfterTheFirstFrame(bool onboarded)
{
    // The window is set up by hand here because `openWindow` waits for exposure and settles. By
    // then the first frame may be over and the ambient built, and the two checks for absence below
    // would fail.
    defaults.setValue(LexoSettingsKeys::onboardingCompleted, onboarded);
    shell = std::make_unique<ShellWindowController>(router, defaults, locale, LexoRegion::intl, false);
    shell->setServices({ &library, &capture, nullptr, nullptr, nullptr });
    auto *window
        = qobject_cast<QQuickWindow *>(loader.load(QUrl(QStringLiteral("qrc:/Lexo/Features/Shell/AppShell.qml")),
            { { QStringLiteral("shell"), QVariant::fromValue(shell.get()) } }));
    ASSERT_TRUE(window);
    // Checked straight after the load, before anything in this function waits for events.
    EXPECT_EQ(find(QStringLiteral("detailAmbient")), nullptr);
    EXPECT_EQ(find<QObject>(QStringLiteral("onboardingSheet")), nullptr);

    // Turns true at the first swapped frame. The direct connection sets it inside the signal's
    // emission, not from a later queued event, so it does not lag behind the frame when the wait
    // below sees the ambient.
    bool frameSeen = false;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&frameSeen] { frameSeen = true; }, Qt::DirectConnection);
    ASSERT_TRUE(waitFor([this] { return find(QStringLiteral("detailAmbient")) != nullptr; }));
    EXPECT_TRUE(frameSeen);
    if (onboarded) {
        // Absence can't be waited for, so the shell gets time to build a sheet by mistake before
        // the two checks.
        settle();
        EXPECT_EQ(find<QObject>(QStringLiteral("onboardingSheet")), nullptr);
        EXPECT_EQ(find(QStringLiteral("onboardingView")), nullptr);
        return;
    }
    ASSERT_TRUE(waitFor([this] { return find<QObject>(QStringLiteral("onboardingSheet")) != nullptr; }));
    EXPECT_TRUE(find(QStringLiteral("onboardingView")));
    // A popup's `opened` turns true only when its opening has finished, later than the moment the
    // sheet can first be found, so it is waited for.
    EXPECT_TRUE(loader.waitForProperty(find<QObject>(QStringLiteral("onboardingSheet")), "opened", true));
}

TEST_F(AppShellScreenTest, AFirstRunShowsTheAmbientAndTheOnboardingAfterTheFirstFrame)
{
    expectBuiltAfterTheFirstFrame(false);
}

TEST_F(AppShellScreenTest, AnOnboardedStartShowsTheAmbientAfterTheFirstFrameAndBuildsNoOnboarding)
{
    expectBuiltAfterTheFirstFrame(true);
}

TEST_F(AppShellScreenTest, TheFirstRunOnboardingStaysOnEscapeAndStoresConsentBeforeItFinishes)
{
    ASSERT_TRUE(openWindow(false, false));
    ASSERT_TRUE(waitFor([this] { return find<QObject>(QStringLiteral("onboardingSheet")) != nullptr; }));
    // A QPointer becomes null when its object is destroyed. The end of the test relies on that to
    // tell a sheet that was let go from one that is merely hidden.
    const QPointer<QObject> sheet = find<QObject>(QStringLiteral("onboardingSheet"));
    ASSERT_TRUE(loader.waitForProperty(sheet, "opened", true));
    // The sheet takes the view's own size, and the view shows at it.
    auto *view = find(QStringLiteral("onboardingView"));
    ASSERT_TRUE(view);
    EXPECT_GT(view->implicitWidth(), 0.0);
    EXPECT_GT(view->implicitHeight(), 0.0);
    EXPECT_EQ(sheet->property("width").toDouble(), view->implicitWidth());
    EXPECT_EQ(sheet->property("height").toDouble(), view->implicitHeight());
    EXPECT_EQ(view->size(), QSizeF(view->implicitWidth(), view->implicitHeight()));
    loader.capture(QStringLiteral("onboarding-welcome"));
    // Popups commonly close on Escape. This one must not, or a first run could get past the
    // consent step without an answer.
    loader.key(Qt::Key_Escape);
    settle();
    EXPECT_TRUE(sheet->property("visible").toBool());

    // Both items are found while the welcome step still shows, so the later step already exists.
    // The same pointers are then used through the way forward, back and forward again.
    auto *start = find(QStringLiteral("onboardingStart"));
    auto *consent = find(QStringLiteral("onboardingConsent"));
    ASSERT_TRUE(start && consent);
    loader.click(find(QStringLiteral("onboardingNext")));
    EXPECT_FALSE(start->isEnabled());
    loader.click(consent);
    EXPECT_TRUE(start->isEnabled());
    loader.click(consent);
    EXPECT_FALSE(start->isEnabled());
    // The third click. The tick has gone off, on, off and is now on again, which is the state that
    // going back and forward must keep.
    loader.click(consent);
    loader.click(find(QStringLiteral("onboardingBack")));
    loader.click(find(QStringLiteral("onboardingNext")));
    EXPECT_TRUE(start->isEnabled()); // the tick survives the way back and forth
    EXPECT_EQ(find(QStringLiteral("onboardingAigcLabel")), nullptr);
    loader.capture(QStringLiteral("onboarding-consent"));

    bool flagsBeforeFinish = false;
    // Reads both flags at the moment the controller announces the change. Reading them after the
    // sheet has closed would also pass if they were stored too late. Each emission overwrites the
    // result, so the last one counts.
    QObject::connect(shell.get(), &ShellWindowController::showingOnboardingChanged, shell.get(), [&] {
        flagsBeforeFinish = defaults.boolValue(LexoSettingsKeys::aiConsent)
            && defaults.boolValue(LexoSettingsKeys::onboardingCompleted);
    });
    loader.click(start);
    // The finished onboarding closes and lets its sheet go.
    EXPECT_TRUE(waitFor([&sheet] { return sheet.isNull(); }));
    EXPECT_EQ(find(QStringLiteral("onboardingView")), nullptr);
    EXPECT_TRUE(flagsBeforeFinish);
}

TEST_F(AppShellScreenTest, ALanguageChangeRebuildsTheContentAndRunsTheLaunchAgain)
{
    ASSERT_TRUE(openWindow());
    // The first launch has to be counted before the language changes; otherwise the wait for 2
    // could not tell a second launch from a late first one.
    EXPECT_TRUE(waitFor([this] { return shell->launchCount() == 1; }));
    locale.setUILanguage(QStringLiteral("en"), std::nullopt);
    EXPECT_TRUE(waitFor([this] { return shell->launchCount() == 2; }));
    // Both launches use the same fake and the same log, so the one call made per launch adds up to
    // 2.
    EXPECT_EQ(log.count(QStringLiteral("capture.restoreTimeline(50)")), 2);
}

// The rows top to bottom; the chat row only with the agent flag, right after translate.
void expectSidebarOrder(const QmlLoader &loader, bool agent)
{
    // The order without the agent flag. It includes the two section headings, so a row that slips
    // into the wrong group fails as well.
    QStringList rows { QStringLiteral("sidebarRow.capture"), QStringLiteral("sidebarRow.library"),
        QStringLiteral("sidebarSection.practice"), QStringLiteral("sidebarRow.practice.typing"),
        QStringLiteral("sidebarRow.practice.spelling"), QStringLiteral("sidebarRow.practice.listening"),
        QStringLiteral("sidebarSection.system"), QStringLiteral("sidebarRow.settings") };
    // Index 1 lies between capture at 0 and library, which moves on to 2.
    if (agent)
        rows.insert(1, QStringLiteral("sidebarRow.agent"));
    // Checks both directions: the row must be there with the flag and must be missing without it.
    EXPECT_EQ(loader.find(QStringLiteral("sidebarRow.agent")) != nullptr, agent);
    // Starts below zero so that a first row at y = 0 still passes. The comparison is strict, so
    // two rows at the same height fail.
    qreal lastY = -1;
    for (const QString &name : rows) {
        auto *row = loader.find<QQuickItem>(name);
        ASSERT_TRUE(row) << name.toStdString();
        // Scene coordinates, because a row's own y counts from its parent and rows under different
        // parents could not be compared.
        const qreal y = row->mapToScene(QPointF(0, 0)).y();
        EXPECT_GT(y, lastY) << name.toStdString();
        lastY = y;
    }
}

TEST_F(AppShellScreenTest, TheAgentFlagAddsTheChatRowAfterTranslate)
{
    ASSERT_TRUE(openWindow(true));
    expectSidebarOrder(loader, true);
    loader.click(find(QStringLiteral("sidebarRow.agent")));
    settle();
    EXPECT_EQ(router.selectedSidebar(), AppSidebar::agent);
    loader.capture(QStringLiteral("agent"));
}

// A page that shows its view model's name and asks to speak it.
constexpr char registeredPage[] = R"(
import QtQuick

Rectangle {
    id: page
    required property QtObject viewModel
    signal speak(string text)
    objectName: "registeredTestPage"
    color: "white"
    function say() { page.speak(page.viewModel.objectName) }
}
)";

// A page without a voice, for the translate section.
constexpr char otherRegisteredPage[] = R"(
import QtQuick

Item {
    required property QtObject viewModel
    objectName: "otherRegisteredPage"
}
)";

// A page given two inputs by name, neither of them `viewModel`.
constexpr char drillsPage[] = R"(
import QtQuick

Item {
    required property QtObject drills
    required property string mode
    objectName: "drillsTestPage"
}
)";

// Writes a page into the test's folder and returns its URL.
QString writePage(const TempFolder &folder, const QString &name, const char *text)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // `file` is flushed and closed when it goes out of scope on return, so the whole page is on
    // disk before the URL is used.
    file.write(text);
    return QUrl::fromLocalFile(file.fileName()).toString();
}

// A page given one model of its own as `viewModel`, built by `make`.
AppScreen::MakeInputs ownViewModel(std::function<std::unique_ptr<QObject>()> make)
{
    // Each call of the returned function runs `make` again and yields a new model. Building it
    // only once is left to the screen, and the test below counts the calls to prove it.
    return [make = std::move(make)] {
        AppScreen::Inputs inputs;
        std::unique_ptr<QObject> model = make();
        // The raw pointer is read before the `unique_ptr` moves into `owned` on the next line;
        // after the move `model` is null and the page would get no view model. The object itself
        // stays where it is on the heap, so the pointer remains valid while `owned` holds it.
        inputs.properties.insert(QStringLiteral("viewModel"), QVariant::fromValue(model.get()));
        inputs.owned.push_back(std::move(model));
        return inputs;
    };
}

TEST_F(AppShellScreenTest, ARegisteredScreenBuildsItsModelWhenItsPageFirstShowsAndTheDrillsWaitForTheirs)
{
    int builds = 0;
    screen = std::make_unique<AppScreen>(
        AppSidebar::agent, writePage(pages, QStringLiteral("TutorPage.qml"), registeredPage), ownViewModel([&builds] {
            auto model = std::make_unique<QObject>();
            // Numbers the models: the first is "model-1" and a rebuilt one would be "model-2". The
            // name alone therefore shows later whether a page got the first model back.
            model->setObjectName(QString(u"model-" + QString::number(++builds)));
            return model;
        }));
    int otherBuilds = 0;
    otherScreen = std::make_unique<AppScreen>(AppSidebar::capture,
        writePage(pages, QStringLiteral("OtherPage.qml"), otherRegisteredPage), ownViewModel([&otherBuilds] {
            ++otherBuilds;
            return std::make_unique<QObject>();
        }));
    // The drills' page is given the root's objects by name, read once its section first shows.
    int drillReads = 0;
    QObject drills;
    drills.setObjectName(QStringLiteral("drills"));
    drillScreen = std::make_unique<AppScreen>(
        AppSidebar::practice, writePage(pages, QStringLiteral("DrillsPage.qml"), drillsPage), [&drillReads, &drills] {
            ++drillReads;
            AppScreen::Inputs inputs;
            // The page's required properties are filled by these keys, so they must match the
            // names declared in `drillsPage`. Nothing goes into `owned`, since `drills` belongs to
            // the test.
            inputs.properties.insert(QStringLiteral("drills"), QVariant::fromValue(&drills));
            inputs.properties.insert(QStringLiteral("mode"), QStringLiteral("typing"));
            return inputs;
        });
    AppServices::Parts parts;
    parts.playback = &playback;
    parts.screens = { screen.get(), otherScreen.get(), drillScreen.get() };
    // Has to exist before `openWindow`, which passes `services.get()` to the controller. The agent
    // flag given there adds the row that leads to the first registered page.
    services = std::make_unique<AppServices>(parts);
    ASSERT_TRUE(openWindow(true));
    EXPECT_TRUE(find(QStringLiteral("otherRegisteredPage"))) << "the translate section shows first";
    // Only the section on screen has built its model. The other two counters stay at 0 until their
    // own sections are chosen, though all three screens are registered.
    EXPECT_EQ(otherBuilds, 1);
    EXPECT_EQ(find(QStringLiteral("registeredTestPage")), nullptr);
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(drillReads, 0);

    // Straight from one registered screen to another.
    loader.click(find(QStringLiteral("sidebarRow.agent")));
    settle();
    QQuickItem *page = find(QStringLiteral("registeredTestPage"));
    ASSERT_TRUE(page);
    EXPECT_EQ(find(QStringLiteral("otherRegisteredPage")), nullptr);
    EXPECT_EQ(builds, 1);
    // The page must hold the very object the screen owns, not another one with the same name.
    EXPECT_EQ(page->property("viewModel").value<QObject *>(), screen->viewModel());
    EXPECT_EQ(page->size(), find(QStringLiteral("page.registered"))->size());
    // Follows the whole speech path: `say` emits `speak` with the model's name, the shell passes
    // the text on, and it ends in the fake playback's list as "model-1".
    ASSERT_TRUE(QMetaObject::invokeMethod(page, "say"));
    EXPECT_EQ(playback.spoken, QStringList { QStringLiteral("model-1") });

    loader.click(find(QStringLiteral("sidebarRow.capture")));
    settle();
    // Leaving a section destroys its page but not its model: the page is gone here, while the
    // counter below shows that the capture screen went back to the model it already had.
    EXPECT_EQ(find(QStringLiteral("registeredTestPage")), nullptr);
    EXPECT_TRUE(find(QStringLiteral("otherRegisteredPage")));
    EXPECT_EQ(otherBuilds, 1);
    loader.click(find(QStringLiteral("sidebarRow.agent")));
    settle();
    // A new page item, so the old pointer must not be used. It is given the kept model, still
    // named "model-1".
    page = find(QStringLiteral("registeredTestPage"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->property("viewModel").value<QObject *>()->objectName(), QStringLiteral("model-1"));
    EXPECT_EQ(builds, 1) << "one model for as long as the screen is registered";
    EXPECT_EQ(drillReads, 0);

    // The drills are asked for once their section shows, and their page takes every input by name.
    loader.click(find(QStringLiteral("sidebarRow.practice.typing")));
    settle();
    EXPECT_EQ(drillReads, 1);
    QQuickItem *drillsShown = find(QStringLiteral("drillsTestPage"));
    ASSERT_TRUE(drillsShown);
    EXPECT_EQ(drillsShown->property("drills").value<QObject *>(), &drills);
    EXPECT_EQ(drillsShown->property("mode").toString(), QStringLiteral("typing"));
    EXPECT_EQ(find(QStringLiteral("page.practice")), nullptr) << "no placeholder over a registered page";
    EXPECT_EQ(find(QStringLiteral("registeredTestPage")), nullptr);
    // A section without a registered screen gives null.
    EXPECT_EQ(services->screen(AppSidebar::settings), nullptr);
}

TEST_F(AppShellScreenTest, SidebarListsItsRowsAndHighlightsOnlyTheChosenDrill)
{
    ASSERT_TRUE(openWindow());
    expectSidebarOrder(loader, false);
    // Only the rows that can be chosen; the two section headings are left out.
    const QStringList rows { QStringLiteral("sidebarRow.capture"), QStringLiteral("sidebarRow.library"),
        QStringLiteral("sidebarRow.practice.typing"), QStringLiteral("sidebarRow.practice.spelling"),
        QStringLiteral("sidebarRow.practice.listening"), QStringLiteral("sidebarRow.settings") };
    loader.click(find(QStringLiteral("sidebarRow.practice.spelling")));
    settle();
    for (const QString &name : rows) {
        if (!name.startsWith(u"sidebarRow"))
            continue;
        // The right-hand side is true for a single name, so one line checks that the spelling row
        // is selected and that the five others are not.
        EXPECT_EQ(find(name)->property("isSelected").toBool(), name == u"sidebarRow.practice.spelling")
            << name.toStdString();
    }
    loader.capture(QStringLiteral("sidebar-spelling"));

    // Puts a page on the settings path, so that the next click on a drill can be seen to clear it.
    router.openSettingsPage(AppRouter::SettingsPage::about);
    settle();
    EXPECT_EQ(router.settingsPath(), QList<SettingsRoute> { SettingsRoute::about });
    loader.capture(QStringLiteral("settings"));
    loader.click(find(QStringLiteral("sidebarRow.practice.listening")));
    settle();
    EXPECT_TRUE(router.settingsPath().isEmpty());
    EXPECT_EQ(router.practiceMode(), PracticeMode::listening);
    EXPECT_EQ(defaults.string(LexoSettingsKeys::practiceLastMode), QStringLiteral("listening"));

    for (const QString &section : { QStringLiteral("capture"), QStringLiteral("library") }) {
        loader.click(find(QString(u"sidebarRow." + section)));
        settle();
        EXPECT_TRUE(find(QString(u"page." + section))) << section.toStdString();
        loader.capture(section);
    }
}

TEST_F(AppShellScreenTest, TheViewMenuListsTheDrillsWithTheirShortcuts)
{
    QQuickWindow *window = openWindow();
    ASSERT_TRUE(window);
    QObject *menu = find<QObject>(QStringLiteral("viewMenu"));
    ASSERT_TRUE(menu);
    // Opened as a user does, by a click on its title in the menu bar.
    QQuickItem *title = visibleItemsWith(window->contentItem(), "MenuBarItem", "text", QStringLiteral("显示")).value(0);
    ASSERT_TRUE(title);
    loader.click(title);
    ASSERT_TRUE(loader.waitForProperty(menu, "opened", true));
    // `opened` alone does not promise the final look, so full opacity is awaited too before the
    // picture is taken.
    ASSERT_TRUE(loader.waitForProperty(menu, "opacity", 1.0));
    settle();
    loader.capture(QStringLiteral("view-menu"));
    // A menu entry carries its action's name plus ".item". The action holds the text and the
    // shortcut, the entry is what is drawn, and the loop below checks both.
    QQuickItem *sidebarItem = find<QQuickItem>(QStringLiteral("toggleSidebarAction.item"));
    ASSERT_TRUE(sidebarItem);
    EXPECT_TRUE(sidebarItem->isVisible());
    EXPECT_GT(sidebarItem->height(), 0);
    // The sidebar is showing at this point, so the entry offers to hide it.
    EXPECT_EQ(sidebarItem->property("text").toString(), QStringLiteral("隐藏侧边栏"));
    for (const auto &[name, text, shortcut] : { std::tuple { "practiceAction.typing", "打字练习", "Ctrl+1" },
             std::tuple { "practiceAction.spelling", "拼写练习", "Ctrl+2" },
             std::tuple { "practiceAction.listening", "磨耳朵练习", "Ctrl+3" } }) {
        QObject *action = find<QObject>(QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        EXPECT_EQ(action->property("text").toString(), QString::fromUtf8(text));
        EXPECT_EQ(action->property("shortcut").toString(), QString::fromLatin1(shortcut));
        // The open menu shows the key combination beside the title.
        QQuickItem *item = find<QQuickItem>(QString::fromLatin1(name) + QStringLiteral(".item"));
        ASSERT_TRUE(item) << name;
        // Searches the entry's children at any depth. Exactly one label is required, so a shortcut
        // drawn twice fails too.
        const QList<QQuickItem *> labels = item->findChildren<QQuickItem *>(QStringLiteral("menuItemShortcut"));
        ASSERT_EQ(labels.size(), 1) << name;
        EXPECT_EQ(labels.first()->property("text").toString(), QString::fromLatin1(shortcut));
        EXPECT_TRUE(labels.first()->isVisible());
        EXPECT_GT(item->height(), 0);
    }
    // A click on an entry runs it: the drill opens and the menu closes.
    loader.click(find<QQuickItem>(QStringLiteral("practiceAction.listening.item")));
    ASSERT_TRUE(waitFor([this] { return router.practiceMode() == PracticeMode::listening; }));
    EXPECT_EQ(router.selectedSidebar(), AppSidebar::practice);
    ASSERT_TRUE(loader.waitForProperty(menu, "visible", false));
    QObject *file = find<QObject>(QStringLiteral("fileMenu"));
    ASSERT_TRUE(file);
    QMetaObject::invokeMethod(file, "open");
    settle();
    loader.capture(QStringLiteral("file-menu"));
    EXPECT_EQ(find<QObject>(QStringLiteral("quitAction"))->property("text").toString(), QStringLiteral("退出"));
}

// The edge between the sidebar and the detail column is a thin line that the pointer drags: the
// sidebar widens by as much as it moved.
TEST_F(AppShellScreenTest, DraggingTheSidebarsEdgeWidensTheSidebar)
{
    QQuickWindow *window = openWindow();
    ASSERT_TRUE(window);
    QQuickItem *sidebar = find(QStringLiteral("sidebar"));
    QQuickItem *detail = find(QStringLiteral("detailColumn"));
    ASSERT_TRUE(sidebar && detail);
    const qreal sidebarEnd = sidebar->mapToScene(QPointF(sidebar->width(), 0)).x();
    // The dividing line is what lies between the two columns, and it is 2 units wide.
    EXPECT_EQ(detail->mapToScene(QPointF(0, 0)).x() - sidebarEnd, 2.0);
    const qreal before = sidebar->width();
    // One unit past the sidebar's end, which is inside the line. If the sidebar ends at 240, the
    // line covers 240 to 242 and the press lands at 241, halfway down the window.
    const QPoint start(int(sidebarEnd) + 1, int(window->height() / 2));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    // Several moves, as in a real drag, since a drag is usually recognised only after some
    // movement. Each offset counts from `start`, not from the previous point, so the total is 40
    // and not 100.
    for (const int step : { 10, 20, 30, 40 })
        QTest::mouseMove(window, start + QPoint(step, 0));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + QPoint(40, 0));
    // Compares within one unit, so rounding does not matter, and waits because the new width may
    // arrive after the release.
    EXPECT_TRUE(waitFor([sidebar, before] { return qAbs(sidebar->width() - (before + 40)) < 1; })) << sidebar->width();
}

// Escape closes a menu however it was opened, and its title looks as the pointer says: lit only
// while the pointer is over it. The bar is then at rest: passing over another title opens nothing.
TEST_F(AppShellScreenTest, AMenuClosedByEscapeLeavesNoTitleLitAndTheBarAtRest)
{
    // Hover as on a desktop, where the menu bar lights the title under the pointer.
    QStyleHints *hints = QGuiApplication::styleHints();
    const bool hoverBefore = hints->useHoverEffects();
    hints->setUseHoverEffects(true);
    // The hint belongs to the whole application and would leak into later tests. A failed ASSERT
    // returns from the middle of the test, and the guard restores the value on that way out too.
    const auto restore = qScopeGuard([&] { hints->setUseHoverEffects(hoverBefore); });
    QQuickWindow *window = openWindow();
    ASSERT_TRUE(window);
    const auto title = [window](const char *text) {
        return visibleItemsWith(window->contentItem(), "MenuBarItem", "text", QString::fromUtf8(text)).value(0);
    };
    QQuickItem *file = title("文件");
    QQuickItem *view = title("显示");
    QQuickItem *help = title("帮助");
    ASSERT_TRUE(file && view && help);
    const auto centre
        = [](QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); };
    // A title counts as lit when it is either highlighted or down. The result lists every lit
    // title from left to right, so comparing it with a single name also proves that the others are
    // dark.
    const auto lit = [&] {
        QStringList titles;
        for (QQuickItem *item : { file, view, help }) {
            if (item->property("highlighted").toBool() || item->property("down").toBool())
                titles.append(item->property("text").toString());
        }
        return titles;
    };
    QObject *fileMenu = find<QObject>(QStringLiteral("fileMenu"));
    QObject *viewMenu = find<QObject>(QStringLiteral("viewMenu"));
    QObject *helpMenu = find<QObject>(QStringLiteral("helpMenu"));
    // A point well inside the detail column, off the menu bar.
    const QPoint away = find(QStringLiteral("detailColumn"))->mapToScene(QPointF(200, 200)).toPoint();

    // Two ways to reach the same open view menu. Without `then`, the click on its own title opens
    // it; with it, the file menu is clicked open and the Right key moves on. All checks after that
    // are shared.
    const struct {
        const char *name;
        QQuickItem *clicked;
        std::optional<Qt::Key> then;
    } cases[] = { { "clicked", view, std::nullopt }, { "reached by the arrow key", file, Qt::Key_Right } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseMove(window, centre(c.clicked));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(c.clicked));
        if (c.then) {
            // The arrow key reaches the bar through the open menu, the pointer off the bar: a pointer
            // resting on the clicked title may take its menu back once the next one opens.
            ASSERT_TRUE(loader.waitForProperty(fileMenu, "opened", true));
            QTest::mouseMove(window, away);
            loader.key(*c.then);
        }
        ASSERT_TRUE(loader.waitForProperty(viewMenu, "opened", true));
        EXPECT_EQ(lit(), QStringList { "显示" });
        loader.key(Qt::Key_Escape);
        ASSERT_TRUE(loader.waitForProperty(viewMenu, "visible", false));
        // Under the pointer the title may stay lit; once the pointer is elsewhere nothing is.
        QTest::mouseMove(window, away);
        EXPECT_TRUE(waitFor([&] { return lit().isEmpty(); })) << lit().join(' ').toStdString();
        // Passing over another title lights it and opens nothing.
        QTest::mouseMove(window, centre(help));
        EXPECT_TRUE(waitFor([&] { return lit() == QStringList { "帮助" }; })) << lit().join(' ').toStdString();
        // Gives a menu that wrongly follows the pointer time to open before its absence is
        // checked.
        settle();
        EXPECT_FALSE(helpMenu->property("visible").toBool());
        // Leaves the bar dark with the pointer off it, so the next case starts from the same
        // state.
        QTest::mouseMove(window, away);
        EXPECT_TRUE(waitFor([&] { return lit().isEmpty(); })) << lit().join(' ').toStdString();
    }
}

// A menu closed by Escape leaves its title unlit although the pointer still rests on it, frame after
// frame; the pointer moving over the title lights it again, as any title under a moving pointer.
TEST_F(AppShellScreenTest, ATitleUnderTheRestingPointerIsNotLitOnceEscapeClosedItsMenu)
{
    QStyleHints *hints = QGuiApplication::styleHints();
    const bool hoverBefore = hints->useHoverEffects();
    hints->setUseHoverEffects(true);
    const auto restore = qScopeGuard([&] { hints->setUseHoverEffects(hoverBefore); });
    QQuickWindow *window = openWindow();
    ASSERT_TRUE(window);
    const QPoint away = find(QStringLiteral("detailColumn"))->mapToScene(QPointF(200, 200)).toPoint();
    QSignalSpy frames(window, &QQuickWindow::frameSwapped);
    // The window draws again, and with each frame Qt Quick offers the resting pointer anew.
    const auto drawTwice = [&] {
        // The count is taken before `update()` asks for a frame, so only a later frame ends the
        // wait. A frame that never comes gives false, which the callers assert on. Any number of
        // extra frames is fine, hence the `>`.
        for (int frame = 0; frame < 2; ++frame) {
            const qsizetype before = frames.count();
            window->update();
            if (!waitFor([&] { return frames.count() > before; }))
                return false;
            settle();
        }
        return true;
    };
    const struct {
        const char *title;
        const char *menu;
    } cases[] = { { "文件", "fileMenu" }, { "显示", "viewMenu" }, { "帮助", "helpMenu" } };
    // In the second round each menu has been open before, so both a first opening and a repeated
    // one are covered. Pictures are taken only in the first.
    for (int round = 0; round < 2; ++round) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.title);
            QQuickItem *title
                = visibleItemsWith(window->contentItem(), "MenuBarItem", "text", QString::fromUtf8(c.title)).value(0);
            QObject *menu = find<QObject>(QString::fromLatin1(c.menu));
            ASSERT_TRUE(title && menu);
            const auto lit
                = [title] { return title->property("highlighted").toBool() || title->property("down").toBool(); };
            const QPoint centre = title->mapToScene(QPointF(title->width() / 2, title->height() / 2)).toPoint();
            QTest::mouseMove(window, centre);
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
            ASSERT_TRUE(loader.waitForProperty(menu, "opened", true));
            // The open menu on screen, as a user sees it before pressing a key.
            ASSERT_TRUE(drawTwice());
            loader.key(Qt::Key_Escape);
            ASSERT_TRUE(loader.waitForProperty(menu, "visible", false));
            // The pointer has not moved since the click, so these frames are the chance for the
            // resting pointer to light the title again. The check that follows reads the state
            // once and does not wait for it to turn dark.
            ASSERT_TRUE(drawTwice());
            EXPECT_FALSE(lit());
            if (round == 0)
                loader.capture(QString::fromLatin1(c.menu) + QStringLiteral("-after-escape"));
            // Three units aside still lies on the title, but it is a real move, which must light
            // it without opening the menu.
            QTest::mouseMove(window, centre + QPoint(3, 0));
            EXPECT_TRUE(waitFor(lit));
            EXPECT_FALSE(menu->property("visible").toBool());
            QTest::mouseMove(window, away);
            EXPECT_TRUE(waitFor([&] { return !lit(); }));
        }
    }
}

// The menu commands' key combinations work from the start: a menu makes its entries only when it
// first opens, and none has opened here.
TEST_F(AppShellScreenTest, TheMenuShortcutsWorkBeforeAnyMenuHasOpened)
{
    ASSERT_TRUE(openWindow());
    QQuickItem *sidebar = find(QStringLiteral("sidebar"));
    ASSERT_TRUE(sidebar);
    // The order 3, 1, 2 makes each key ask for a different drill from the one before it, so a key
    // that does nothing can't pass on the previous key's result.
    for (const auto &[key, mode] : { std::pair { Qt::Key_3, PracticeMode::listening },
             std::pair { Qt::Key_1, PracticeMode::typing }, std::pair { Qt::Key_2, PracticeMode::spelling } }) {
        SCOPED_TRACE(int(key));
        loader.key(key, Qt::ControlModifier);
        EXPECT_TRUE(waitFor([this, mode] {
            return router.selectedSidebar() == AppSidebar::practice && router.practiceMode() == mode;
        }));
    }
    // The same keys toggle the sidebar: the first press hides it and the second brings it back.
    for (const bool shown : { false, true }) {
        loader.key(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_TRUE(waitFor([sidebar, shown] { return sidebar->isVisible() == shown; }));
    }
    // A quit asked for in QML arrives as this signal of the engine, so the test can count it.
    QSignalSpy quits(&loader.engine(), &QQmlEngine::quit);
    loader.key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&quits] { return quits.count() == 1; }));
    for (const QString &name : { QStringLiteral("fileMenu"), QStringLiteral("viewMenu"), QStringLiteral("helpMenu") }) {
        QObject *menu = find<QObject>(name);
        ASSERT_TRUE(menu) << name.toStdString();
        // Still no entries in any menu, which proves that the keys above worked without one having
        // been opened.
        EXPECT_EQ(menu->property("count").toInt(), 0) << name.toStdString();
    }
}

TEST_F(AppShellScreenTest, TheUpdateCheckAnswersInAnAlertWithTheDownloadOnlyForANewerVersion)
{
    openWindow();
    // The alert is built when an answer is to be shown, and let go once it is dismissed.
    EXPECT_EQ(find<QObject>(QStringLiteral("updateAlert")), nullptr);
    QPointer<QObject> alert;
    // Waits for the alert to be built and then for it to finish opening. `alert` is set anew each
    // time because every answer gets its own object.
    const auto opened = [this, &alert] {
        if (!waitFor([this] { return find<QObject>(QStringLiteral("updateAlert")) != nullptr; }))
            return false;
        alert = find<QObject>(QStringLiteral("updateAlert"));
        const bool open = loader.waitForProperty(alert, "opened", true);
        settle();
        return open;
    };
    // Waits for the alert to be destroyed, not just hidden. The next `opened()` looks it up by
    // name and could otherwise take the old one for the new answer.
    const auto gone = [&alert] { return waitFor([&alert] { return alert.isNull(); }); };
    const auto message = [this] { return find<QObject>(QStringLiteral("updateAlert:message"))->property("text"); };
    // Buttons are named after their visible text, so a null result means that the alert does not
    // offer that choice.
    const auto button = [this](const QString &text) { return find<QQuickItem>(QStringLiteral("updateAlert:") + text); };

    // Without an updater the menu command answers with the failure at once.
    QMetaObject::invokeMethod(find<QObject>(QStringLiteral("checkUpdatesAction")), "trigger");
    ASSERT_TRUE(opened());
    EXPECT_EQ(message(), QStringLiteral("暂时无法检查更新，请稍后再试。"));
    EXPECT_EQ(button(QStringLiteral("前往下载")), nullptr);
    loader.capture(QStringLiteral("update-failed"));
    loader.click(button(QStringLiteral("好")));
    ASSERT_TRUE(gone());

    // The controller's signal is emitted directly, so the alert can be tested for a chosen result
    // without a real check.
    Q_EMIT shell->updateCheckFinished(LexoUpdater::CheckResult::newer);
    ASSERT_TRUE(opened());
    ASSERT_TRUE(button(QStringLiteral("前往下载")));
    EXPECT_TRUE(button(QStringLiteral("前往下载"))->isVisible());
    loader.capture(QStringLiteral("update-newer"));
    // Escape dismisses this alert, unlike the onboarding sheet, and must let it go just as the
    // button does.
    loader.key(Qt::Key_Escape);
    ASSERT_TRUE(gone());

    Q_EMIT shell->updateCheckFinished(LexoUpdater::CheckResult::upToDate);
    ASSERT_TRUE(opened());
    EXPECT_EQ(message(), QStringLiteral("Lexo 已是最新版本。"));
    // The download is offered only with a newer version; here, as after the failure, its button
    // does not exist at all.
    EXPECT_EQ(button(QStringLiteral("前往下载")), nullptr);
    loader.capture(QStringLiteral("update-up-to-date"));
}

} // namespace
} // namespace lexo
