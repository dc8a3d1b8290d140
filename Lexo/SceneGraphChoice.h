#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <chrono>
#include <optional>

namespace lexo {

class UserDefaults;

// Which scene graph draws the application's windows, chosen once before the first window. Where
// OpenGL rasterises on the processor (Mesa's llvmpipe: Xvfb, a machine without a graphics driver),
// Qt's OpenGL renderer fills every pixel of the window on every frame, while the software scene
// graph repaints only the region that changed: a keystroke in the typing drill takes a third of the
// time, and the process never loads the OpenGL driver. There the software scene graph draws;
// everywhere else Qt's own choice stands. A backend named in the environment (QT_QUICK_BACKEND:
// "software", or "rhi" for Qt's graphics path; QSG_RHI_BACKEND) always decides instead.
//
// Knowing the renderer takes an OpenGL context, which loads the driver into the process that makes
// it (tens of MiB, kept until the process ends): a short child process of this executable is asked
// (`rendererQuestionArgument`), once, and the answer remembered in the user defaults for the
// session it was asked in (platform and display), for a week.
class SceneGraphChoice {
public:
    enum class Backend { qtChoice, software };

    // The argument that makes the executable print the OpenGL renderer's name and end.
    static constexpr QStringView rendererQuestionArgument = u"--lexo-opengl-renderer";

    // What an earlier start learnt about the OpenGL renderer.
    struct Remembered {
        QByteArray renderer;
        QDateTime probedAt;
        QString session;

        friend bool operator==(const Remembered &, const Remembered &) = default;
    };

    // Whether the OpenGL renderer needs to be known to choose: only on a desktop window system
    // ("xcb", "wayland…") and when the environment names no backend.
    [[nodiscard]] static bool asksRenderer(QStringView platformName, bool environmentChooses);

    // The choice for what `asksRenderer` was told and the renderer's name (empty: none known).
    [[nodiscard]] static Backend decide(
        QStringView platformName, bool environmentChooses, QByteArrayView openGLRenderer);

    // Whether a remembered renderer still stands for `session` at `now`.
    [[nodiscard]] static bool stillStands(
        const std::optional<Remembered> &remembered, const QString &session, const QDateTime &now);

    [[nodiscard]] static std::optional<Remembered> read(const UserDefaults &defaults);
    static void write(UserDefaults &defaults, const Remembered &remembered);

    // Chooses for this process and tells Qt Quick: after the application object and its names,
    // before any window. Asks a child process only when nothing current is remembered; logs the
    // choice.
    static Backend apply();

    // In `main`, right after the application object: when `arguments` ask the renderer question,
    // prints the answer (GL_RENDERER, or nothing) on the standard output and returns true, and the
    // process ends.
    [[nodiscard]] static bool answersRendererQuestion(const QStringList &arguments);

    // The renderer a child process of this executable answers; empty when it cannot tell within
    // `timeout`.
    [[nodiscard]] static QByteArray askChildProcess(std::chrono::milliseconds timeout);
};

} // namespace lexo
