#include "DesignSystemQmlFixture.h"

#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>

#include <atomic>

namespace lexo {
namespace {

using LexoSpinnerTest = test::DesignSystemQmlTest;

// A spinner that stops in each of the ways the screens stop theirs: while it stays on screen, in the
// same change that hides it, and inside a sheet that is closed (a second copy of a screen).
const QByteArray kScene = R"(
import QtQuick
import QtQuick.Templates as T
import Lexo.DesignSystem

Item {
    id: scene

    property bool busy: true
    property string way: ""

    LexoSpinner {
        objectName: "spinner"
        width: 24
        height: 24
        visible: scene.way === "staysShown" ? true : scene.busy
        running: scene.busy && scene.way !== "inClosedSheet"
    }

    T.Popup {
        LexoSpinner {
            width: 24
            height: 24
            running: scene.busy && scene.way === "inClosedSheet"
        }
    }
}
)";

// Counts the frames the window swaps (on its render thread, where it has one) while it lives.
class FrameCount {
public:
    explicit FrameCount(QQuickWindow *window)
        : m_connection(QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [this] { ++m_frames; }, Qt::DirectConnection))
    {
    }
    ~FrameCount() { QObject::disconnect(m_connection); }
    FrameCount(const FrameCount &) = delete;
    FrameCount &operator=(const FrameCount &) = delete;

    [[nodiscard]] int frames() const { return m_frames; }

private:
    std::atomic<int> m_frames = 0;
    QMetaObject::Connection m_connection;
};

int framesWithin(QQuickWindow *window, int ms)
{
    const FrameCount count(window);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QTest::qWait(20);
    return count.frames();
}

// Runs the event loop until the window has drawn `frames` frames more; false when it has not within
// the time allowed, however slowly a busy machine draws them.
bool waitForFrames(QQuickWindow *window, int frames)
{
    const FrameCount count(window);
    return test::waitFor([&count, frames] { return count.frames() >= frames; });
}

// Asks the window for a frame and waits until it is drawn: every change made before is then on screen,
// and no frame the window had scheduled for them is still to come.
bool drawChangesSoFar(QQuickWindow *window)
{
    const FrameCount count(window);
    window->update();
    return test::waitFor([&count] { return count.frames() >= 1; });
}

// Once stopped, a spinner leaves the window idle however it was stopped: no frame is drawn for it.
TEST_F(LexoSpinnerTest, AStoppedSpinnerLeavesTheWindowIdleXcb)
{
    for (const char *way : { "staysShown", "hiddenWithTheStop", "inClosedSheet" }) {
        SCOPED_TRACE(way);
        QQuickItem *scene = loader.loadItemText(kScene, {}, 120, 120);
        ASSERT_NE(scene, nullptr);
        scene->setProperty("way", QString::fromLatin1(way));
        // Each way's scene joins the window above the last one's: this scene's own spinner.
        const auto *spinner = scene->findChild<QQuickItem *>(QStringLiteral("spinner"));
        ASSERT_NE(spinner, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        if (QByteArray(way) != "inClosedSheet") {
            // Frames do arrive while a shown spinner turns, so the count below can see a busy window.
            EXPECT_TRUE(waitForFrames(loader.window(), 2));
        }

        scene->setProperty("busy", false);
        // A shown spinner fades out over its 250 ms, which a busy machine may stretch: the count
        // starts once its dots are gone and the window has drawn what came before (this scene's first
        // frames among it).
        const QQuickItem *dots = spinner->property("contentItem").value<QQuickItem *>();
        ASSERT_NE(dots, nullptr);
        EXPECT_TRUE(test::waitFor([dots] { return dots->opacity() == 0; }));
        EXPECT_TRUE(drawChangesSoFar(loader.window()));
        EXPECT_LE(framesWithin(loader.window(), 600), 1);
    }
}

} // namespace
} // namespace lexo
