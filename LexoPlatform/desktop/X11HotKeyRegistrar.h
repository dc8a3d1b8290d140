#pragma once

#include "LexoPlatform/desktop/HotKeyRegistering.h"
#include "LexoPlatform/desktop/X11Session.h"

#include <QList>

#include <optional>

struct _XCBKeySymbols;

namespace lexo {

// Desktop-wide shortcuts on X11: a passive key grab on the root window per shortcut, in four
// variants so that Caps Lock and Num Lock do not matter, reported on the root whichever window has
// the focus. A grab another client holds is refused; auto-repeat reports nothing more while the key
// stays down; the grabs follow keymap changes. While a recorder listens they are let go and the
// keyboard is grabbed, so that a combination another program holds reaches the recorder too. The
// focus-out a key grab on the root sends the focused window of ours is dropped: it moves no focus.
class X11HotKeyRegistrar final : public HotKeyRegistering, private X11EventListening {
    Q_OBJECT

public:
    // The X key and modifier mask of a shortcut.
    struct Combination {
        quint32 keysym = 0;
        quint16 modifiers = 0;
        friend bool operator==(const Combination &, const Combination &) = default;
    };

    X11HotKeyRegistrar(X11Session &session, UserDefaults &defaults, QObject *parent = nullptr);
    ~X11HotKeyRegistrar() override;

    void define(const QString &name, const QKeySequence &defaultShortcut) override;
    [[nodiscard]] QKeySequence shortcut(const QString &name) const override;
    [[nodiscard]] Status status(const QString &name) const override;
    bool setShortcut(const QString &name, const QKeySequence &shortcut) override;
    void setRecording(bool recording) override;
    [[nodiscard]] bool isHeldElsewhere(const QKeySequence &shortcut) override;

    // None for an empty sequence, more than one chord, or a key X has no symbol for.
    [[nodiscard]] static std::optional<Combination> combinationFor(const QKeySequence &shortcut);

private:
    struct Entry {
        QString name;
        QKeySequence shortcut;
        Status status = Status::unavailable;
        QList<quint8> keycodes;
        quint16 modifiers = 0;
        bool down = false;
        // Server times: the newest release, and the press that began the newest hold.
        quint32 lastRelease = 0;
        quint32 heldSince = 0;
    };

    bool handleX11Event(const xcb_generic_event_t *event) override;
    Entry *entry(const QString &name);
    [[nodiscard]] const Entry *entry(const QString &name) const;
    // Grabs the entry's shortcut; its status tells how it went.
    void grab(Entry &entry);
    void ungrab(Entry &entry);
    void grabAll();
    void ungrabAll();
    void grabKeyboard(bool grab);
    [[nodiscard]] quint16 numLockMask();

    X11Session &m_session;
    UserDefaults &m_defaults;
    _XCBKeySymbols *m_symbols;
    QList<Entry> m_entries;
    bool m_recording = false;
    bool m_keyboardGrabbed = false;
};

} // namespace lexo
