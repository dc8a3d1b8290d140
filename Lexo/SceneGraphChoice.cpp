/*
 * Picks the scene graph backend from the platform name, the environment and the OpenGL renderer's
 * name. apply() drives it: it reads the remembered answer, checks it with stillStands, starts a
 * child process if it no longer holds, writes the new answer back, then lets decide() choose. In
 * the child, answersRendererQuestion must run before apply(), which could otherwise start a
 * further child.
 */
#include "Lexo/SceneGraphChoice.h"

#include "LexoDesignSystem/Ambient/RendererProbe.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoPlatform/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSettings>

#include <cstdio>

namespace lexo {

namespace {
const QString sceneGraphRendererKey = QStringLiteral("lexo.sceneGraph.openGLRenderer.v1");
const QString sceneGraphProbedAtKey = QStringLiteral("lexo.sceneGraph.probedAt.v1");
const QString sceneGraphSessionKey = QStringLiteral("lexo.sceneGraph.session.v1");
constexpr qint64 sceneGraphRememberedDays = 7;

// The platform and the display the renderer was asked on.
QString sceneGraphSession(const QString &platformName)
{
    // On Wayland the result looks like "wayland wayland-0", on X11 like "xcb :0". A changed
    // display therefore makes a different session, and the renderer is asked again.
    const QByteArray display = platformName.startsWith(u"wayland") ? qgetenv("WAYLAND_DISPLAY") : qgetenv("DISPLAY");
    return platformName + u' ' + QString::fromLocal8Bit(display);
}
} // namespace

bool SceneGraphChoice::asksRenderer(QStringView platformName, bool environmentChooses)
{
    return !environmentChooses && (platformName == u"xcb" || platformName.startsWith(u"wayland"));
}

SceneGraphChoice::Backend SceneGraphChoice::decide(
    QStringView platformName, bool environmentChooses, QByteArrayView openGLRenderer)
{
    // Uses the same test as apply(), so a renderer that was not asked for is never judged:
    // "windows" gives qtChoice whatever the name holds.
    if (!asksRenderer(platformName, environmentChooses))
        return Backend::qtChoice;
    return RendererProbe::isSoftwareRendererName(openGLRenderer) ? Backend::software : Backend::qtChoice;
}

bool SceneGraphChoice::stillStands(
    const std::optional<Remembered> &remembered, const QString &session, const QDateTime &now)
{
    if (!remembered || remembered->session != session || !remembered->probedAt.isValid())
        return false;
    // Seven days are 604800 seconds: an age of 604799 still stands, 604800 does not. A negative
    // age, from a clock set back since the probe, is refused too, or the answer could outlast its
    // week.
    const qint64 age = remembered->probedAt.secsTo(now);
    return age >= 0 && age < sceneGraphRememberedDays * 24 * 3600;
}

std::optional<SceneGraphChoice::Remembered> SceneGraphChoice::read(const UserDefaults &defaults)
{
    const QVariant renderer = defaults.value(sceneGraphRendererKey);
    // The renderer key alone tells whether anything was stored. A missing date comes back invalid,
    // and stillStands turns that down.
    if (!renderer.isValid())
        return std::nullopt;
    return Remembered { renderer.toString().toUtf8(), defaults.value(sceneGraphProbedAtKey).toDateTime().toUTC(),
        defaults.value(sceneGraphSessionKey).toString() };
}

void SceneGraphChoice::write(UserDefaults &defaults, const Remembered &remembered)
{
    defaults.setValue(sceneGraphRendererKey, QString::fromUtf8(remembered.renderer));
    defaults.setValue(sceneGraphProbedAtKey, remembered.probedAt.toUTC());
    defaults.setValue(sceneGraphSessionKey, remembered.session);
}

SceneGraphChoice::Backend SceneGraphChoice::apply()
{
    // A variable that is set but empty counts as not set.
    const bool environmentChooses
        = !qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
    const QString platform = QGuiApplication::platformName();
    QByteArray renderer;
    QString source = QStringLiteral("not asked");
    // When the renderer need not be known, the settings are not opened, no child starts and the
    // name stays empty.
    if (asksRenderer(platform, environmentChooses)) {
        const std::unique_ptr<QSettings> settings = SettingsUserDefaults::openStandardSettings();
        SettingsUserDefaults defaults(*settings);
        const QString session = sceneGraphSession(platform);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const std::optional<Remembered> remembered = read(defaults);
        if (stillStands(remembered, session, now)) {
            renderer = remembered->renderer;
            source = QStringLiteral("remembered");
        } else {
            QElapsedTimer timer;
            timer.start();
            // Blocks the start until the child ends or ten seconds have passed; the result is
            // written below so that later starts in this session can skip the wait.
            renderer = askChildProcess(std::chrono::seconds(10));
            source = QStringLiteral("asked in %1 ms").arg(timer.elapsed());
            write(defaults, { renderer, now, session });
        }
    }
    const Backend backend = decide(platform, environmentChooses, renderer);
    // Qt Quick is told only about the software choice; otherwise the graphics API is left
    // untouched, so Qt or the environment decides.
    if (backend == Backend::software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    LexoLog::notice(LexoLog::app(), u"Scene graph %{public}s · OpenGL renderer %{public}s (%{public}s)",
        { backend == Backend::software ? QStringLiteral("software")
                : environmentChooses   ? QStringLiteral("from the environment")
                                       : QStringLiteral("Qt's choice"),
            renderer.isEmpty() ? QStringLiteral("unknown") : QString::fromUtf8(renderer), source });
    return backend;
}

bool SceneGraphChoice::answersRendererQuestion(const QStringList &arguments)
{
    if (!arguments.contains(rendererQuestionArgument))
        return false;
    const QByteArray name = RendererProbe::openGLRendererName();
    // The name goes out without a newline, and the flush pushes it into the parent's pipe before
    // the process ends.
    std::fwrite(name.constData(), 1, size_t(name.size()), stdout);
    std::fflush(stdout);
    return true;
}

QByteArray SceneGraphChoice::askChildProcess(std::chrono::milliseconds timeout)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({ rendererQuestionArgument.toString() });
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start();
    // Also false when the child could not be started. After a kill, the second wait lets the
    // process end before QProcess is destroyed.
    if (!child.waitForFinished(int(timeout.count()))) {
        child.kill();
        child.waitForFinished();
        return {};
    }
    // Output from a child that crashed or returned an error code is dropped, even if it printed
    // something.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {};
    return child.readAllStandardOutput().trimmed();
}

} // namespace lexo
