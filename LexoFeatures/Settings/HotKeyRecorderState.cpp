/*
 * Runs the recording of one named shortcut on top of a registrar that holds the shortcuts and
 * their status. The displayed texts are derived from the registrar on request, so a change there
 * only needs a signal to refresh them. While recording, each key press is judged: a refusal keeps
 * the recording open, whereas cancelling, clearing or accepting a combination ends it. The
 * registrar is told when recording starts and ends.
 */
#include "LexoFeatures/Settings/HotKeyRecorderState.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Settings/HotKeyRecording.h"
#include "LexoPlatform/desktop/DesktopShortcutSettings.h"
#include "LexoPlatform/desktop/HotKeyNames.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace lexo {

HotKeyRecorderState::HotKeyRecorderState(QObject *parent)
    : QObject(parent)
{
}

// Destruction in the middle of a recording must still take the registrar out of its recording
// mode. The guarded pointer is null if the registrar was destroyed first.
HotKeyRecorderState::~HotKeyRecorderState()
{
    if (m_recording && m_registrar)
        m_registrar->setRecording(false);
}

void HotKeyRecorderState::setRegistrar(HotKeyRegistering *registrar)
{
    if (m_registrar == registrar)
        return;
    // The old registrar has to be disconnected before the pointer is replaced, or its changes
    // would go on refreshing this recorder.
    if (m_registrar)
        disconnect(m_registrar, nullptr, this, nullptr);
    m_registrar = registrar;
    if (m_registrar) {
        // The name is compared when the signal arrives, so a later setName needs no new
        // connection.
        connect(m_registrar, &HotKeyRegistering::changed, this, [this](const QString &name) {
            if (name == m_name)
                Q_EMIT displayChanged();
        });
    }
    Q_EMIT registrarChanged();
    Q_EMIT displayChanged();
}

void HotKeyRecorderState::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
    Q_EMIT displayChanged();
}

QString HotKeyRecorderState::shortcutText() const
{
    if (!m_registrar)
        return {};
    // Here the desktop's own description of the trigger is returned as it stands, without the
    // renaming below.
    if (desktopManaged())
        return m_registrar->trigger(m_name);
    // Linux desktops name the logo key Super; Qt calls it Meta.
    QString text = m_registrar->shortcut(m_name).toString(QKeySequence::NativeText);
    return text.replace(QStringLiteral("Meta+"), QStringLiteral("Super+"));
}

QString HotKeyRecorderState::hint() const
{
    // The refusal of the last attempt comes before the registrar's standing status. That status is
    // held back during recording, when the user is already choosing a replacement.
    if (!m_refusalKey.isEmpty())
        return LexoTexts::string(m_refusalKey);
    if (m_registrar && m_registrar->status(m_name) == HotKeyRegistering::Status::refused && !m_recording)
        return LexoTexts::string(QStringLiteral("hotKey.refused"));
    return {};
}

bool HotKeyRecorderState::commandLine() const
{
    return m_registrar && m_registrar->status(m_name) == HotKeyRegistering::Status::unavailable;
}

// Owning the triggers is not enough: a refused or unavailable shortcut does not count as managed,
// so `hint` and `commandLine` can report those states.
bool HotKeyRecorderState::desktopManaged() const
{
    if (!m_registrar || !m_registrar->desktopOwnsTriggers())
        return false;
    const HotKeyRegistering::Status status = m_registrar->status(m_name);
    return status == HotKeyRegistering::Status::active || status == HotKeyRegistering::Status::unassigned;
}

bool HotKeyRecorderState::awaitingKeys() const
{
    // A trigger the desktop does not describe is one it has not given.
    return desktopManaged() && m_registrar->trigger(m_name).isEmpty();
}

QString HotKeyRecorderState::command() const
{
    return HotKeyNames::command(m_name, QCoreApplication::applicationFilePath());
}

bool HotKeyRecorderState::canOpenShortcutSettings() const
{
    return DesktopShortcutSettings::isKnown();
}

QKeySequence HotKeyRecorderState::otherShortcut() const
{
    // The first definition with a different name supplies the shortcut that keyPressed hands to
    // the judge. Without a registrar the result is empty.
    for (const HotKeyNames::Definition &definition : HotKeyNames::all()) {
        if (definition.name != m_name && m_registrar)
            return m_registrar->shortcut(definition.name);
    }
    return {};
}

void HotKeyRecorderState::startRecording()
{
    // Recording needs keys that reach the application, so it does not start where a command or the
    // desktop's settings take its place.
    if (m_recording || !m_registrar || commandLine() || desktopManaged())
        return;
    m_recording = true;
    m_refusalKey.clear();
    m_registrar->setRecording(true);
    Q_EMIT displayChanged();
}

void HotKeyRecorderState::cancelRecording()
{
    if (!m_recording)
        return;
    endRecording();
    Q_EMIT displayChanged();
}

// Sends no signal itself: callers first settle the refusal key, then announce the display once.
void HotKeyRecorderState::endRecording()
{
    m_recording = false;
    if (m_registrar)
        m_registrar->setRecording(false);
}

bool HotKeyRecorderState::keyPressed(int key, int modifiers)
{
    if (!m_recording || !m_registrar)
        return false;
    const HotKeyRecording recording
        = HotKeyRecording::judge(key, Qt::KeyboardModifiers::fromInt(modifiers), otherShortcut());
    switch (recording.kind) {
    // Nothing shown has changed yet, so the key is taken without a signal.
    case HotKeyRecording::Kind::wait:
        return true;
    case HotKeyRecording::Kind::refused:
        // Recording goes on: the hint says why, and the next combination may do.
        m_refusalKey = recording.refusalKey;
        Q_EMIT displayChanged();
        return true;
    case HotKeyRecording::Kind::cancel:
        m_refusalKey.clear();
        endRecording();
        break;
    case HotKeyRecording::Kind::accepted:
        // Asked before recording ends, so that a combination held by another program leaves the
        // recorder listening for the next one.
        if (m_registrar->isHeldElsewhere(recording.shortcut)) {
            // As a refusal above: the other program would keep the combination to itself.
            m_refusalKey = QStringLiteral("hotKey.refused");
            Q_EMIT displayChanged();
            return true;
        }
        [[fallthrough]];
    case HotKeyRecording::Kind::clear:
        // Accepting and clearing both end here. The registrar leaves recording mode before it is
        // given the new shortcut; if it then turns the shortcut down, the hint says so although
        // recording is over.
        endRecording();
        m_refusalKey
            = m_registrar->setShortcut(m_name, recording.shortcut) ? QString() : QStringLiteral("hotKey.refused");
        break;
    }
    Q_EMIT displayChanged();
    return true;
}

void HotKeyRecorderState::copyCommand()
{
    QGuiApplication::clipboard()->setText(command());
}

void HotKeyRecorderState::openShortcutSettings()
{
    DesktopShortcutSettings::open();
}

} // namespace lexo
