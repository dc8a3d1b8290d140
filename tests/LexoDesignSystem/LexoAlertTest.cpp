#include "DesignSystemQmlFixture.h"

#include "support/Settle.h"
#include "support/WaitFor.h"

namespace lexo {
namespace {

// An alert that asks before deleting: the cancel action comes last in `actions` on purpose.
const QByteArray kAlertScene = R"(
import QtQuick
import Lexo.DesignSystem

Item {
    id: scene

    property bool shown: false
    property string log

    LexoAlert {
        objectName: "alert"
        shown: scene.shown
        title: "Delete the group?"
        message: "Its words go with it."
        actions: [
            { text: "Delete", role: "destructive", action: () => scene.log += "deleted;" },
            { text: "Cancel", role: "cancel" }
        ]
        onDismissed: {
            scene.log += "dismissed;";
            scene.shown = false;
        }
    }
}
)";

class LexoAlertTest : public test::DesignSystemQmlTest {
protected:
    void load()
    {
        root = loader.loadItemText(kAlertScene, {}, 640, 480);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        alert = find<QObject>("alert");
        ASSERT_NE(alert, nullptr);
    }
    void open()
    {
        root->setProperty("log", QString());
        root->setProperty("shown", true);
        ASSERT_TRUE(loader.waitForProperty(alert, "opened", true));
    }
    [[nodiscard]] QString log() const { return root->property("log").toString(); }

    QQuickItem *root = nullptr;
    QObject *alert = nullptr;
};

TEST_F(LexoAlertTest, TheCancelButtonLeadsAndHasTheKeyboardAndTheTextsAreNamedAfterTheAlert)
{
    load();
    open();
    QQuickItem *cancel = find("alert:Cancel");
    QQuickItem *destructive = find("alert:Delete");
    ASSERT_TRUE(cancel && destructive);
    // Laid out as drawn.
    test::settle();
    (void)loader.window()->grabWindow();
    EXPECT_LT(cancel->mapToScene({}).x(), destructive->mapToScene({}).x());
    EXPECT_TRUE(cancel->hasActiveFocus());
    EXPECT_EQ(find("alert:title")->property("text").toString(), QStringLiteral("Delete the group?"));
    EXPECT_EQ(find("alert:message")->property("text").toString(), QStringLiteral("Its words go with it."));
    capture(QStringLiteral("open"));
}

// Every way out closes the alert and tells the presenter once; only the destructive button runs
// its action, before the presenter hears of the close.
TEST_F(LexoAlertTest, EveryWayOutDismissesOnceAndOnlyTheChosenActionRuns)
{
    // A key, or else the button of that name.
    const struct {
        const char *name;
        Qt::Key key;
        const char *button;
        const char *log;
    } cases[] = {
        { "return", Qt::Key_Return, nullptr, "dismissed;" },
        { "escape", Qt::Key_Escape, nullptr, "dismissed;" },
        { "cancel", Qt::Key_unknown, "alert:Cancel", "dismissed;" },
        { "delete", Qt::Key_unknown, "alert:Delete", "deleted;dismissed;" },
    };
    load();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        if (c.button)
            loader.click(find(c.button));
        else
            loader.key(c.key);
        ASSERT_TRUE(test::waitFor([&] { return !alert->property("visible").toBool(); }));
        test::settle();
        EXPECT_EQ(log().toStdString(), c.log);
        EXPECT_FALSE(root->property("shown").toBool());
    }
}

// Every screen keeps a closed alert: it lays out no text and builds no button until it opens,
// and gives them up once it has closed.
TEST_F(LexoAlertTest, AClosedAlertHoldsNoTextsOrButtons)
{
    load();
    for (const char *name : { "alert:title", "alert:message", "alert:Cancel", "alert:Delete" })
        EXPECT_EQ(loader.find<QQuickItem>(QString::fromLatin1(name)), nullptr) << name;
    open();
    for (const char *name : { "alert:title", "alert:message", "alert:Cancel", "alert:Delete" })
        EXPECT_NE(loader.find<QQuickItem>(QString::fromLatin1(name)), nullptr) << name;
    loader.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitFor([&] { return !alert->property("visible").toBool(); }));
    test::settle();
    for (const char *name : { "alert:title", "alert:message", "alert:Cancel", "alert:Delete" })
        EXPECT_EQ(loader.find<QQuickItem>(QString::fromLatin1(name)), nullptr) << name;
    // Built again, the buttons take the keyboard as before.
    open();
    QQuickItem *cancel = find("alert:Cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(test::waitFor([&] { return cancel->hasActiveFocus(); }));
}

} // namespace
} // namespace lexo
