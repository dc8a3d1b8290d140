#pragma once

#include "LexoFeatures/Settings/HotKeyRegisteringForeign.h"
#include "LexoPlatform/desktop/HotKeyRegistering.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The recorder of one desktop-wide shortcut: shows the current choice, records the next
// combination (the registrar lets its grabs go meanwhile), and keeps it unless it is refused; a
// combination another program holds is told and recording goes on. Where
// the desktop cannot report keys it shows the command to bind in the desktop's own settings.
class HotKeyRecorderState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lexo::HotKeyRegistering *registrar READ registrar WRITE setRegistrar NOTIFY registrarChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // The current choice as the user reads it ("Ctrl+Alt+A"); empty when there is none.
    Q_PROPERTY(QString shortcutText READ shortcutText NOTIFY displayChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY displayChanged)
    // Why the last combination was not taken, or why the current one is not heard; empty otherwise.
    Q_PROPERTY(QString hint READ hint NOTIFY displayChanged)
    // The desktop cannot report keys to the application: the command stands in for the shortcut.
    Q_PROPERTY(bool commandLine READ commandLine NOTIFY displayChanged)
    // The desktop decides the trigger (the portal): it is shown, and changed in the desktop's settings.
    Q_PROPERTY(bool desktopManaged READ desktopManaged NOTIFY displayChanged)
    // The desktop took the shortcut but has given it no keys yet: they are set in its settings.
    Q_PROPERTY(bool awaitingKeys READ awaitingKeys NOTIFY displayChanged)
    Q_PROPERTY(QString command READ command NOTIFY nameChanged)
    Q_PROPERTY(bool canOpenShortcutSettings READ canOpenShortcutSettings CONSTANT)

public:
    explicit HotKeyRecorderState(QObject *parent = nullptr);
    ~HotKeyRecorderState() override;

    [[nodiscard]] HotKeyRegistering *registrar() const { return m_registrar; }
    void setRegistrar(HotKeyRegistering *registrar);
    [[nodiscard]] const QString &name() const { return m_name; }
    void setName(const QString &name);

    [[nodiscard]] QString shortcutText() const;
    [[nodiscard]] bool recording() const { return m_recording; }
    [[nodiscard]] QString hint() const;
    [[nodiscard]] bool commandLine() const;
    [[nodiscard]] bool desktopManaged() const;
    [[nodiscard]] bool awaitingKeys() const;
    [[nodiscard]] QString command() const;
    [[nodiscard]] bool canOpenShortcutSettings() const;

    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void cancelRecording();
    // One key press while recording; true when the recorder took it.
    Q_INVOKABLE bool keyPressed(int key, int modifiers);
    Q_INVOKABLE void copyCommand();
    Q_INVOKABLE void openShortcutSettings();

Q_SIGNALS:
    void registrarChanged();
    void nameChanged();
    void displayChanged();

private:
    void endRecording();
    [[nodiscard]] QKeySequence otherShortcut() const;

    QPointer<HotKeyRegistering> m_registrar;
    QString m_name;
    bool m_recording = false;
    QString m_refusalKey;
};

} // namespace lexo
