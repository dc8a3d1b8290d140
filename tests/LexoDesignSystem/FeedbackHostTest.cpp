#include "DesignSystemQmlFixture.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoDesignSystem/tokens/LexoColor.h"
#include "support/ManualClock.h"
#include "support/WaitFor.h"

namespace lexo {
namespace {

using namespace std::chrono_literals;

class FeedbackHostTest : public test::DesignSystemQmlTest {
protected:
    void load()
    {
        root = loader.loadItem(testQml(QStringLiteral("ToastHost.qml")),
            { { QStringLiteral("center"), QVariant::fromValue(&center) } }, 640, 420);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    }
    // The toasts on screen, top to bottom.
    QList<QQuickItem *> toasts() const
    {
        QList<QQuickItem *> shown;
        for (QQuickItem *item : find("feedbackColumn")->childItems()) {
            if (item->objectName() == u"toast" && item->isVisible())
                shown.append(item);
        }
        std::sort(shown.begin(), shown.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        return shown;
    }
    static QString messageOf(QQuickItem *toast)
    {
        return toast->findChild<QQuickItem *>(QStringLiteral("toastMessage"))->property("text").toString();
    }
    QRectF sceneRect(QQuickItem *item) const
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    // Waits until the column's transitions have put every toast at rest.
    bool settled(int count)
    {
        return test::waitFor([&] {
            const QList<QQuickItem *> shown = toasts();
            if (shown.size() != count)
                return false;
            for (int i = 1; i < shown.size(); ++i) {
                if (sceneRect(shown[i]).top() - sceneRect(shown[i - 1]).bottom() != 8)
                    return false;
            }
            return shown.isEmpty() || (sceneRect(shown.last()).bottom() == 420 - 12 && shown.last()->opacity() == 1);
        });
    }

    test::ManualClock clock;
    FeedbackCenter center { clock };
    QQuickItem *root = nullptr;
};

TEST_F(FeedbackHostTest, ToastsStackOldestOnTopEightApartAboveThePadding)
{
    load();
    center.success(QStringLiteral("已加入词库"), LexoIcon::check);
    center.error(QStringLiteral("网络连接失败，请稍后重试"), LexoIcon::alertTriangle);
    center.presentInline(QStringLiteral("正在识别 pronunciation /prəˌnʌnsiˈeɪʃn/"), LexoIcon::audioLines);
    Feedback banner;
    banner.level = FeedbackLevel::banner;
    banner.message = QStringLiteral("横幅不画出来");
    center.present(banner);

    ASSERT_TRUE(settled(3));
    const QList<QQuickItem *> shown = toasts();
    EXPECT_EQ(messageOf(shown[0]), QStringLiteral("已加入词库"));
    EXPECT_EQ(messageOf(shown[2]), QStringLiteral("正在识别 pronunciation /prəˌnʌnsiˈeɪʃn/"));
    for (QQuickItem *toast : shown)
        EXPECT_NEAR(sceneRect(toast).center().x(), 320, 1);
    EXPECT_EQ(center.active().size(), 4);
    capture(QStringLiteral("stack"));

    // The middle one leaves; the others keep their order.
    center.dismiss(center.active()[1].id);
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(messageOf(toasts()[0]), QStringLiteral("已加入词库"));
    clock.advance(2800ms);
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(messageOf(toasts()[0]), QStringLiteral("正在识别 pronunciation /prəˌnʌnsiˈeɪʃn/"));
}

TEST_F(FeedbackHostTest, ClickingUndoRunsTheHandlerThenRemovesTheToast)
{
    load();
    QStringList events;
    center.presentUndo(QStringLiteral("已删除 “serendipity”"),
        [&] { events.append(QStringLiteral("undo, toasts: %1").arg(center.active().size())); });
    ASSERT_TRUE(settled(1));
    QQuickItem *button = toasts()[0]->findChild<QQuickItem *>(QStringLiteral("toastAction"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    capture(QStringLiteral("undo"));
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, sceneRect(button).center().toPoint());
    EXPECT_EQ(events, QStringList { QStringLiteral("undo, toasts: 1") });
    EXPECT_TRUE(center.active().isEmpty());
    EXPECT_TRUE(settled(0));
}

// The copies of leaving toasts that finish their way out.
QList<QQuickItem *> leavingToasts(QQuickItem *root)
{
    QList<QQuickItem *> leaving;
    for (QQuickItem *item : root->findChildren<QQuickItem *>(QStringLiteral("leavingToast")))
        leaving.append(item);
    return leaving;
}

TEST_F(FeedbackHostTest, ALeavingToastSinksAndFadesFromWhereItStood)
{
    load();
    center.success(QStringLiteral("已加入词库"), LexoIcon::check);
    center.success(QStringLiteral("已移到 “雅思核心”"), LexoIcon::archive);
    ASSERT_TRUE(settled(2));
    const QUuid second = center.active()[1].id;
    const QRectF stood = sceneRect(toasts()[1]);

    center.dismiss(second);
    const QList<QQuickItem *> leaving = leavingToasts(root);
    ASSERT_EQ(leaving.size(), 1);
    QQuickItem *ghost = leaving[0];
    EXPECT_EQ(sceneRect(ghost), stood);
    EXPECT_EQ(messageOf(ghost), QStringLiteral("已移到 “雅思核心”"));
    EXPECT_FALSE(ghost->isEnabled()); // a leaving toast takes no clicks

    // On its way it is lower and fainter than where it stood, then it is gone.
    QPointer<QQuickItem> watched(ghost);
    ASSERT_TRUE(test::waitFor(
        [&] { return !watched || (watched->opacity() < 0.9 && sceneRect(watched).top() > stood.top()); }));
    EXPECT_TRUE(test::waitFor([&] { return watched.isNull(); }));
    EXPECT_TRUE(settled(1));
}

TEST_F(FeedbackHostTest, ALabelWithoutAnActionDrawsNoButton)
{
    load();
    QQuickItem *labelOnly = find("labelOnly");
    ASSERT_NE(labelOnly, nullptr);
    QQuickItem *button = labelOnly->findChild<QQuickItem *>(QStringLiteral("toastAction"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());
    QQuickItem *message = labelOnly->findChild<QQuickItem *>(QStringLiteral("toastMessage"));
    EXPECT_LT(message->mapRectToItem(labelOnly, QRectF(0, 0, message->width(), message->height())).right(),
        labelOnly->width() - 15);
}

TEST_F(FeedbackHostTest, WithReducedMotionToastsAppearInPlaceAtOnce)
{
    accessibility.setReduceMotion(true);
    load();
    center.success(QStringLiteral("已保存"), LexoIcon::check);
    const QUuid id = center.active()[0].id;
    // The first layout pass already shows it at rest, fully opaque.
    ASSERT_TRUE(
        test::waitFor([&] { return toasts().size() == 1 && sceneRect(toasts()[0]).bottom() == 420 - 12; }, 500));
    EXPECT_EQ(toasts()[0]->opacity(), 1.0);
    // It leaves at once, too: no copy sinks out.
    center.dismiss(id);
    EXPECT_TRUE(leavingToasts(root).isEmpty());
    EXPECT_TRUE(settled(0));
}

// A screen whose toast is posted while a modal sheet of the window is open, as a sheet's own action
// does (a share revoked from the list of shares).
const QByteArray kToastUnderSheet = R"(
import QtQuick
import Lexo.DesignSystem

Rectangle {
    id: root

    required property FeedbackCenter center
    property alias sheetShown: sheet.visible

    color: LexoColor.surfaceContainer

    FeedbackHost {
        anchors.fill: parent
        center: root.center
        bottomPadding: 12
    }

    LexoSheet {
        id: sheet

        objectName: "sheet"
        width: 320
        height: 200
    }
}
)";

// The toast lies above the sheet's dimming, its message in its own colour, and its button takes a
// click while the sheet stays open, toast after toast.
TEST_F(FeedbackHostTest, AToastPostedUnderAnOpenSheetLiesAboveItsDimmingAndTakesClicks)
{
    root = loader.loadItemText(
        kToastUnderSheet, { { QStringLiteral("center"), QVariant::fromValue(&center) } }, 640, 420);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    root->setProperty("sheetShown", true);
    QObject *sheet = loader.find(QStringLiteral("sheet"));
    ASSERT_TRUE(test::waitFor([&] { return sheet->property("opened").toBool(); }));
    const QRgb message = LexoColor::onSurface().rgb();
    int undone = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        center.presentUndo(QStringLiteral("已撤销 · 旧口令不再可用"), [&] { ++undone; });
        ASSERT_TRUE(settled(1));
        ASSERT_TRUE(test::waitFor([&] { return leavingToasts(root).isEmpty(); }));
        // Dimmed, no pixel of the message would keep its colour. Within a shade: a loaded machine's
        // frame can blend the whole toast by one step of 255, where the dimming changes it by tens.
        const QImage drawn
            = loader.window()->grabWindow().copy(sceneRect(toasts()[0]).toRect()).convertToFormat(QImage::Format_RGB32);
        const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
        int kept = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb pixel = drawn.pixel(x, y);
                kept += int(near(qRed(pixel), qRed(message)) && near(qGreen(pixel), qGreen(message))
                    && near(qBlue(pixel), qBlue(message)));
            }
        }
        EXPECT_GT(kept, 0) << "the sheet's dimming lies over the toast";
        if (round == 0)
            capture(QStringLiteral("overSheet"));
        QQuickItem *button = toasts()[0]->findChild<QQuickItem *>(QStringLiteral("toastAction"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, sceneRect(button).center().toPoint());
        EXPECT_EQ(undone, round + 1) << "the sheet took the click";
        EXPECT_TRUE(sheet->property("opened").toBool());
        ASSERT_TRUE(settled(0));
    }
}

} // namespace
} // namespace lexo
