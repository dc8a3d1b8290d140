/*
 * Checks the rule that picks Qt Quick's software scene graph where OpenGL is drawn by the
 * processor, first as plain functions and then in the running application. The table tests pass
 * platform, environment flag, renderer name, session and time as arguments, so their results do
 * not depend on the machine. Another test takes a remembered renderer through a settings file and
 * back. The last one starts the application three times on one home folder and judges it by its
 * log lines; the order matters, because the second start relies on what the first one stored
 * there.
 */
#include "Lexo/SceneGraphChoice.h"
#include "LexoDesignSystem/Ambient/RendererProbe.h"
#include "LexoPlatform/SettingsUserDefaults.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lexo {
namespace {

// One row of the decision table: the first three fields are the input, the last two what
// asksRenderer and decide must return for it.
struct SceneGraphChoiceCase {
    const char *platform;
    bool environmentChooses;
    // The name OpenGL gives for its renderer; empty stands for no answer.
    QByteArray renderer;
    bool asks;
    SceneGraphChoice::Backend backend;
};

TEST(SceneGraphChoice, TheSoftwareSceneGraphDrawsOnlyWhereADesktopsOpenGLRasterisesOnTheProcessor)
{
    using enum SceneGraphChoice::Backend;
    // The names are matched for the rasteriser itself, not for LLVM: the radeonsi row also holds
    // "LLVM 15.0.6", yet it is a graphics card and keeps Qt's choice. Rows with asks false still
    // carry an llvmpipe name, which shows that decide holds to the platform and the environment by
    // itself, even when handed a renderer nobody needed to ask for.
    const SceneGraphChoiceCase cases[] = {
        { "xcb", false, "llvmpipe (LLVM 15.0.6, 256 bits)", true, software },
        { "xcb", false, "softpipe", true, software },
        { "wayland", false, "llvmpipe (LLVM 15.0.6, 256 bits)", true, software },
        { "wayland-egl", false, "llvmpipe (LLVM 15.0.6, 256 bits)", true, software },
        { "xcb", false, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true, qtChoice },
        { "xcb", false, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", true, qtChoice },
        // No OpenGL at all: Qt falls back by itself.
        { "xcb", false, "", true, qtChoice },
        // A backend named in the environment decides, whatever draws.
        { "xcb", true, "llvmpipe (LLVM 15.0.6, 256 bits)", false, qtChoice },
        { "wayland", true, "llvmpipe (LLVM 15.0.6, 256 bits)", false, qtChoice },
        // Platforms without a desktop window system keep Qt's choice and are not asked.
        { "offscreen", false, "llvmpipe (LLVM 15.0.6, 256 bits)", false, qtChoice },
        { "minimal", false, "llvmpipe (LLVM 15.0.6, 256 bits)", false, qtChoice },
    };
    for (const SceneGraphChoiceCase &c : cases) {
        const QString platform = QString::fromLatin1(c.platform);
        SCOPED_TRACE(std::string(c.platform) + " · " + c.renderer.toStdString() + " · env "
            + (c.environmentChooses ? "set" : "unset"));
        // Both functions get the same platform and flag, so a row fails if the two disagree on
        // when the renderer matters.
        EXPECT_EQ(SceneGraphChoice::asksRenderer(platform, c.environmentChooses), c.asks);
        EXPECT_EQ(SceneGraphChoice::decide(platform, c.environmentChooses, c.renderer), c.backend);
    }
}

// A remembered answer holds from the moment of asking up to, but not including, seven days later,
// and for an equal session text. With 604800 seconds in a week, an age of 604799 stands, 604800
// does not, and neither does -60.
TEST(SceneGraphChoice, ARememberedRendererStandsForAWeekInTheSessionItWasAskedIn)
{
    // UTC keeps addDays(7) at exactly 168 hours, whatever the time zone of the machine.
    const QDateTime asked(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    const SceneGraphChoice::Remembered remembered { "llvmpipe (LLVM 15.0.6, 256 bits)", asked,
        QStringLiteral("xcb :0") };
    // The last two rows hold nothing usable: no remembered value at all, and one whose default
    // QDateTime is invalid, so that no age can be worked out from it.
    const struct {
        std::optional<SceneGraphChoice::Remembered> remembered;
        QString session;
        QDateTime now;
        bool stands;
    } cases[] = {
        { remembered, QStringLiteral("xcb :0"), asked, true },
        { remembered, QStringLiteral("xcb :0"), asked.addDays(7).addSecs(-1), true },
        { remembered, QStringLiteral("xcb :0"), asked.addDays(7), false },
        // A clock set back cannot keep it for ever.
        { remembered, QStringLiteral("xcb :0"), asked.addSecs(-60), false },
        // Another display or window system: asked again.
        { remembered, QStringLiteral("xcb :1"), asked, false },
        { remembered, QStringLiteral("wayland wayland-0"), asked, false },
        { std::nullopt, QStringLiteral("xcb :0"), asked, false },
        { SceneGraphChoice::Remembered { "llvmpipe", QDateTime(), QStringLiteral("xcb :0") }, QStringLiteral("xcb :0"),
            asked, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.session.toStdString() + " · " + c.now.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(SceneGraphChoice::stillStands(c.remembered, c.session, c.now), c.stands);
    }
}

TEST(SceneGraphChoice, TheRendererIsRememberedInTheSettingsFile)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Lexo.ini"));
    const SceneGraphChoice::Remembered remembered { "llvmpipe (LLVM 15.0.6, 256 bits)",
        QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC), QStringLiteral("xcb :0") };
    {
        // The inner scope matters: its end destroys the QSettings, which writes pending changes to
        // the file before the second one opens it.
        QSettings settings(file, QSettings::IniFormat);
        SettingsUserDefaults defaults(settings);
        // A fresh file gives nullopt, not a Remembered with empty fields.
        EXPECT_EQ(SceneGraphChoice::read(defaults), std::nullopt);
        SceneGraphChoice::write(defaults, remembered);
    }
    QSettings settings(file, QSettings::IniFormat);
    SettingsUserDefaults defaults(settings);
    // Compares the whole value, so name, time and session must all survive being stored as INI
    // text; nullopt would fail here too.
    EXPECT_EQ(SceneGraphChoice::read(defaults), remembered);
}

// The application on this X server, with private folders and no reachable backend.
class SceneGraphAppProcess {
public:
    // Starts the application at once. An empty quickBackend means that the environment names none.
    // The folder must outlive this object, since the process works in it.
    SceneGraphAppProcess(const QTemporaryDir &home, const QString &quickBackend)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("LEXO_API_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
        env.insert(
            QStringLiteral("LEXO_IDENTITY_TOOLKIT_URL"), QStringLiteral("http://127.0.0.1:9/identitytoolkit/v1/"));
        env.insert(QStringLiteral("LEXO_SECURE_TOKEN_URL"), QStringLiteral("http://127.0.0.1:9/securetoken/v1/"));
        // Values inherited from the shell running the tests would otherwise reach the application
        // and could change what it does or logs.
        env.remove(QStringLiteral("QSG_RHI_BACKEND"));
        env.remove(QStringLiteral("LEXO_SENTRY_DSN"));
        env.remove(QStringLiteral("LEXO_APPCAST_URL"));
        if (quickBackend.isEmpty())
            env.remove(QStringLiteral("QT_QUICK_BACKEND"));
        else
            env.insert(QStringLiteral("QT_QUICK_BACKEND"), quickBackend);
        m_process.setProcessEnvironment(env);
        // Standard output and error arrive as one stream, so a log line is found whichever of them
        // it was written to.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(LEXO_APP_PATH), {});
    }
    // Waits for the end, so a process started after this scope does not overlap with this one on
    // the same folders.
    ~SceneGraphAppProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    SceneGraphAppProcess(const SceneGraphAppProcess &) = delete;
    SceneGraphAppProcess &operator=(const SceneGraphAppProcess &) = delete;

    // Reads output until it holds `text` (true), the process ends or 20 s pass.
    bool waitForOutput(const QByteArray &text)
    {
        QElapsedTimer timer;
        timer.start();
        // Output is kept from the start, so a text that came during an earlier wait is found at
        // once and the order of waits is free. The 20 s count anew for each call.
        while (!m_output.contains(text) && timer.elapsed() < 20000 && m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(100);
            m_output += m_process.readAll();
        }
        // Picks up what was still buffered when the loop ended, such as the last lines of a
        // process that has just exited.
        m_output += m_process.readAll();
        return m_output.contains(text);
    }

    // Looks at what earlier waits collected, without reading more.
    [[nodiscard]] bool saw(const QByteArray &text) const { return m_output.contains(text); }
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }
    [[nodiscard]] std::string output() const { return m_output.toStdString(); }

private:
    QProcess m_process;
    QByteArray m_output;
};

// Xvfb's OpenGL is Mesa's llvmpipe: there the main window draws with the software scene graph
// (its own renderer probe, on its first frames, says so), unless the environment names a backend.
TEST(SceneGraphChoiceX11, TheMainWindowDrawsWithTheSoftwareSceneGraphWhereOpenGLIsACpuRasteriser)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "the scene graph choice on a CPU rasteriser is checked under Xvfb";
    // Asked in the test's own process, this name is what the application's log is compared with
    // below.
    const QByteArray renderer = RendererProbe::openGLRendererName();
    ASSERT_TRUE(RendererProbe::isSoftwareRendererName(renderer)) << renderer.toStdString();

    QTemporaryDir home;
    {
        SceneGraphAppProcess first(home, {});
        // The text stops after "asked in" because what follows it may differ from run to run.
        ASSERT_TRUE(first.waitForOutput("Scene graph software · OpenGL renderer " + renderer + " (asked in"))
            << first.output();
        ASSERT_TRUE(first.waitForOutput("Renderer software scene graph · software 1")) << first.output();
        // By the first frame a driver needed for drawing would be loaded, so the memory map is
        // read after it, and while the process still runs.
        EXPECT_TRUE(first.waitForOutput("First frame shown")) << first.output();
        // The question went to a child process: the OpenGL driver, kept mapped by whoever made a
        // context, is not in the application.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(first.pid()));
        ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        for (const char *driver : { "_dri.so", "libLLVM", "libGLX_mesa" })
            EXPECT_FALSE(mapped.contains(driver)) << driver;
    }
    // The next start takes the renderer from the settings, without an OpenGL context of its own.
    {
        SceneGraphAppProcess second(home, {});
        // Same home folder as the first start; had the renderer been asked again, "(remembered)"
        // would be missing and the wait would fail.
        ASSERT_TRUE(second.waitForOutput("Scene graph software · OpenGL renderer " + renderer + " (remembered)"))
            << second.output();
        ASSERT_TRUE(second.waitForOutput("Renderer software scene graph · software 1")) << second.output();
    }

    // "rhi" keeps Qt's OpenGL path: the main window reports the rasteriser by name.
    SceneGraphAppProcess rhi(home, QStringLiteral("rhi"));
    // The stored renderer is still in this home folder, yet the log says unknown: a backend named
    // in the environment comes before the remembered answer.
    ASSERT_TRUE(rhi.waitForOutput("Scene graph from the environment · OpenGL renderer unknown (not asked)"))
        << rhi.output();
    ASSERT_TRUE(rhi.waitForOutput("Renderer " + renderer + " · software 1")) << rhi.output();
    // Covers the output up to the renderer line awaited just above.
    EXPECT_FALSE(rhi.saw("software scene graph")) << rhi.output();
}

} // namespace
} // namespace lexo
