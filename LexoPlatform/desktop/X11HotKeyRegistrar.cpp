/*
 * Turns named shortcuts into passive key grabs on the X root window and reports their presses by
 * name. A shortcut becomes a key symbol and modifier mask, then the key codes that carry the
 * symbol, and each code is grabbed in four lock variants; the outcome stays in the entry's status.
 * Key events come back through the session's listener call and are matched against the active
 * entries. The recording flag decides which kind of grab is held: the entries' key grabs, or one
 * grab of the whole keyboard. A grab must be released before the same entry is grabbed again,
 * because grabbing forgets the old key codes.
 */
#include "LexoPlatform/desktop/X11HotKeyRegistrar.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/desktop/XcbReply.h"

#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

#include <array>
#include <utility>

namespace lexo {

namespace {

// The modifiers a shortcut is made of; the others (locks, buttons) do not count.
constexpr quint16 kHotKeyModifierMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
// The core protocol's error code for BadAccess, which a key grab gets when another client already
// holds that key with those modifiers.
constexpr quint8 kHotKeyBadAccess = 10;
// Shorter than any keyboard's delay before a held key repeats (X's default is 660 ms).
constexpr quint32 kHotKeyRepeatDelayMs = 100;

// The order of the tests matters: letters also lie in the Latin-1 range further down, which would
// give their upper-case symbols.
std::optional<quint32> keysymForQtKey(int key)
{
    // Qt names letters by their upper-case code, X has a symbol per case, and the unshifted one is
    // used: Key_C (0x43) gives 0x61 + 2 = 0x63, XK_c.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint32(XK_a + (key - Qt::Key_A));
    // Both sides number the function keys without gaps, so the offset carries over: Key_F5 is 4
    // past Key_F1 and gives XK_F5.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return quint32(XK_F1 + (key - Qt::Key_F1));
    // Printable Latin-1 keys have the code point as their key symbol.
    if (key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis)
        return quint32(key);
    // These keys have unrelated numbers in Qt and X, so they are paired by hand. Key_Enter is the
    // keypad's key and differs from Key_Return; X calls the page keys Prior and Next.
    static const std::array<std::pair<int, quint32>, 17> named { {
        { Qt::Key_Escape, XK_Escape },
        { Qt::Key_Tab, XK_Tab },
        { Qt::Key_Backspace, XK_BackSpace },
        { Qt::Key_Return, XK_Return },
        { Qt::Key_Enter, XK_KP_Enter },
        { Qt::Key_Insert, XK_Insert },
        { Qt::Key_Delete, XK_Delete },
        { Qt::Key_Pause, XK_Pause },
        { Qt::Key_Print, XK_Print },
        { Qt::Key_Home, XK_Home },
        { Qt::Key_End, XK_End },
        { Qt::Key_Left, XK_Left },
        { Qt::Key_Up, XK_Up },
        { Qt::Key_Right, XK_Right },
        { Qt::Key_Down, XK_Down },
        { Qt::Key_PageUp, XK_Prior },
        { Qt::Key_PageDown, XK_Next },
    } };
    for (const auto &[qtKey, keysym] : named) {
        if (qtKey == key)
            return keysym;
    }
    return std::nullopt;
}

} // namespace

// Nothing is grabbed here; that starts with define. The symbol table may come back null, so its
// users test it first, and shortcuts then end up unavailable.
X11HotKeyRegistrar::X11HotKeyRegistrar(X11Session &session, UserDefaults &defaults, QObject *parent)
    : HotKeyRegistering(parent)
    , m_session(session)
    , m_defaults(defaults)
    , m_symbols(xcb_key_symbols_alloc(session.connection()))
{
    m_session.addListener(this);
}

// The order matters. The listener goes first, so that no event arrives during the teardown. The
// connection belongs to the session and may live on, so the grabs are released explicitly and
// flushed. The symbol table is freed last, because ungrabAll still reads it through numLockMask.
X11HotKeyRegistrar::~X11HotKeyRegistrar()
{
    m_session.removeListener(this);
    grabKeyboard(false);
    ungrabAll();
    xcb_flush(m_session.connection());
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
}

// Ctrl+Alt+K, for example, gives the symbol XK_k and the mask 4 | 8 = 12. Qt modifiers other than
// the four tested here, such as the keypad's, are ignored.
std::optional<X11HotKeyRegistrar::Combination> X11HotKeyRegistrar::combinationFor(const QKeySequence &shortcut)
{
    if (shortcut.count() != 1)
        return std::nullopt;
    const QKeyCombination chord = shortcut[0];
    const std::optional<quint32> keysym = keysymForQtKey(chord.key());
    if (!keysym)
        return std::nullopt;
    quint16 modifiers = 0;
    const Qt::KeyboardModifiers qtModifiers = chord.keyboardModifiers();
    if (qtModifiers & Qt::ShiftModifier)
        modifiers |= XCB_MOD_MASK_SHIFT;
    if (qtModifiers & Qt::ControlModifier)
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (qtModifiers & Qt::AltModifier)
        modifiers |= XCB_MOD_MASK_1;
    if (qtModifiers & Qt::MetaModifier)
        modifiers |= XCB_MOD_MASK_4;
    return Combination { *keysym, modifiers };
}

// A name that is already defined keeps its entry, and no signal is sent. While recording, the new
// entry stays ungrabbed and unavailable until grabAll runs at the end of the recording.
void X11HotKeyRegistrar::define(const QString &name, const QKeySequence &defaultShortcut)
{
    if (entry(name))
        return;
    m_entries.append(Entry { name, storedChoice(m_defaults, name, defaultShortcut) });
    if (!m_recording)
        grab(m_entries.last());
    Q_EMIT changed(name);
}

QKeySequence X11HotKeyRegistrar::shortcut(const QString &name) const
{
    const Entry *found = entry(name);
    return found ? found->shortcut : QKeySequence();
}

HotKeyRegistering::Status X11HotKeyRegistrar::status(const QString &name) const
{
    const Entry *found = entry(name);
    return found ? found->status : Status::unavailable;
}

// False means that nothing was changed or stored: the name is unknown, another entry has the
// shortcut, or another program holds it. Empty shortcuts are exempt from the duplicate test, so
// several entries can be switched off at once.
bool X11HotKeyRegistrar::setShortcut(const QString &name, const QKeySequence &shortcut)
{
    Entry *found = entry(name);
    if (!found)
        return false;
    for (const Entry &other : std::as_const(m_entries)) {
        if (other.name != name && !shortcut.isEmpty() && other.shortcut == shortcut)
            return false;
    }
    if (!m_recording) {
        // The new grab is tried on a copy, so the entry still has its old shortcut to go back to
        // when the server refuses. Only a refusal counts as failure: a shortcut that no key on
        // this keyboard produces is accepted and stored with the status unavailable.
        Entry trial = *found;
        ungrab(*found);
        trial.shortcut = shortcut;
        grab(trial);
        if (trial.status == Status::refused) {
            grab(*found);
            return false;
        }
        *found = trial;
    } else {
        // No grab is tried while recording, so a clash with another program shows only in the
        // status that grabAll sets afterwards.
        found->shortcut = shortcut;
    }
    storeChoice(m_defaults, name, shortcut);
    Q_EMIT changed(name);
    return true;
}

// The two kinds of grab replace each other: the old one is released before the new one is taken.
// The entries keep their last status during a recording although their keys are not grabbed.
void X11HotKeyRegistrar::setRecording(bool recording)
{
    if (m_recording == recording)
        return;
    m_recording = recording;
    if (recording) {
        ungrabAll();
        grabKeyboard(true);
    } else {
        grabKeyboard(false);
        grabAll();
    }
}

void X11HotKeyRegistrar::grabKeyboard(bool grab)
{
    xcb_connection_t *connection = m_session.connection();
    if (!grab) {
        // The flag is cleared as it is read, so a second release, such as the destructor's, sends
        // no request.
        if (std::exchange(m_keyboardGrabbed, false)) {
            xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
            xcb_flush(connection);
        }
        return;
    }
    // Owner events: the keys reach the recorder's window as before, and no other program's hot key
    // takes a combination away from it.
    const XcbReply<xcb_grab_keyboard_reply_t> reply(xcb_grab_keyboard_reply(connection,
        xcb_grab_keyboard(connection, 1, m_session.root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    // A failed grab is not reported: recording goes on without it, and the later release does
    // nothing.
    m_keyboardGrabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

// Finds out by trying: the combination is grabbed and, if that works, released at once. An empty
// shortcut or one without a key is not held by anyone and gives false.
bool X11HotKeyRegistrar::isHeldElsewhere(const QKeySequence &shortcut)
{
    // A combination of ours is grabbed again without a refusal, and letting go of the trial would
    // end our own grab.
    for (const Entry &candidate : std::as_const(m_entries)) {
        if (!m_recording && candidate.status == Status::active && candidate.shortcut == shortcut)
            return false;
    }
    // While recording, our own combinations are tried as well, since none of them is grabbed then.
    // A refused trial needs no release here, because grab has already let go of its variants.
    Entry trial { {}, shortcut };
    grab(trial);
    if (trial.status == Status::active)
        ungrab(trial);
    return trial.status == Status::refused;
}

X11HotKeyRegistrar::Entry *X11HotKeyRegistrar::entry(const QString &name)
{
    for (Entry &candidate : m_entries) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

const X11HotKeyRegistrar::Entry *X11HotKeyRegistrar::entry(const QString &name) const
{
    return const_cast<X11HotKeyRegistrar *>(this)->entry(name);
}

// Looks up which modifier Num Lock sits on, as that is a matter of the keymap. Mod2, the usual
// place, is the answer when the symbol or the mapping can't be read. Each call asks the server and
// waits for the reply.
quint16 X11HotKeyRegistrar::numLockMask()
{
    xcb_connection_t *connection = m_session.connection();
    quint16 mask = XCB_MOD_MASK_2;
    const XcbReply<xcb_keycode_t> numLock(m_symbols ? xcb_key_symbols_get_keycode(m_symbols, XK_Num_Lock) : nullptr);
    const XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (numLock && mapping) {
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mapping.get());
        const int perModifier = mapping->keycodes_per_modifier;
        // The mapping is a table of eight rows, Shift, Lock, Control and Mod1 to Mod5, with
        // perModifier key codes each. A match in row 4 gives 1 << 4 = 16, which is Mod2.
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int index = 0; index < perModifier; ++index) {
                const xcb_keycode_t code = codes[modifier * perModifier + index];
                // A zero code is an unused slot in the table and is skipped; in the wanted list,
                // zero marks the end.
                for (const xcb_keycode_t *wanted = numLock.get(); code && *wanted != XCB_NO_SYMBOL; ++wanted) {
                    if (*wanted == code)
                        mask = quint16(1 << modifier);
                }
            }
        }
    }
    return mask;
}

// Expects the entry's earlier grab to be released already, since the key codes needed for that are
// cleared first.
void X11HotKeyRegistrar::grab(Entry &entry)
{
    entry.keycodes.clear();
    entry.down = false;
    // A shortcut that is switched off counts as active but has no key codes, so no event matches
    // it.
    if (entry.shortcut.isEmpty()) {
        entry.status = Status::active;
        return;
    }
    const std::optional<Combination> combination = combinationFor(entry.shortcut);
    // One symbol can sit on several keys, so the list can hold more than one code; all of them are
    // grabbed.
    const XcbReply<xcb_keycode_t> codes(
        combination && m_symbols ? xcb_key_symbols_get_keycode(m_symbols, combination->keysym) : nullptr);
    for (const xcb_keycode_t *code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code) {
        if (!entry.keycodes.contains(*code))
            entry.keycodes.append(*code);
    }
    if (entry.keycodes.isEmpty()) {
        entry.status = Status::unavailable;
        return;
    }
    entry.modifiers = combination->modifiers;

    xcb_connection_t *connection = m_session.connection();
    const quint16 numLock = numLockMask();
    // A passive grab matches the modifier state exactly, so each lock state needs a grab of its
    // own. For Ctrl with Num Lock on Mod2, the four masks are 4, 6, 20 and 22.
    const std::array<quint16, 4> variants { 0, XCB_MOD_MASK_LOCK, numLock, quint16(XCB_MOD_MASK_LOCK | numLock) };
    // The requests are all sent before the first check, so that they share the wait for the server
    // instead of taking a round trip each.
    QList<xcb_void_cookie_t> cookies;
    for (const quint8 code : std::as_const(entry.keycodes)) {
        for (const quint16 variant : variants) {
            // Not owner events: the press and its release come on the root also while a window of
            // ours has the focus, which would otherwise take them, leaving the key held for good.
            cookies.append(xcb_grab_key_checked(connection, 0, m_session.root(), entry.modifiers | variant, code,
                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool refused = false;
    // One variant that is taken elsewhere makes the whole shortcut refused.
    for (const xcb_void_cookie_t cookie : std::as_const(cookies)) {
        const XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
        if (error && error->error_code == kHotKeyBadAccess)
            refused = true;
    }
    entry.status = refused ? Status::refused : Status::active;
    if (refused) {
        LexoLog::notice(LexoLog::app(), u"Hot key %{public}s is held by another program",
            { entry.shortcut.toString(QKeySequence::PortableText) });
        // Let go of the variants that were taken: they would answer with the combination half held.
        ungrab(entry);
        entry.status = Status::refused;
    }
}

void X11HotKeyRegistrar::ungrab(Entry &entry)
{
    xcb_connection_t *connection = m_session.connection();
    // Refused is included because grab calls this to release the variants it did get.
    if (entry.status == Status::active || entry.status == Status::refused) {
        const quint16 numLock = numLockMask();
        const std::array<quint16, 4> variants { 0, XCB_MOD_MASK_LOCK, numLock, quint16(XCB_MOD_MASK_LOCK | numLock) };
        for (const quint8 code : std::as_const(entry.keycodes)) {
            for (const quint16 variant : variants)
                xcb_ungrab_key(connection, code, m_session.root(), entry.modifiers | variant);
        }
        xcb_flush(connection);
    }
    // The status is left alone, so that grabAll can compare it with the new outcome.
    entry.keycodes.clear();
    entry.down = false;
}

void X11HotKeyRegistrar::grabAll()
{
    // Only a status that differs is announced, for example when another program took or released
    // the combination during a recording.
    for (Entry &candidate : m_entries) {
        const Status before = candidate.status;
        grab(candidate);
        if (candidate.status != before)
            Q_EMIT changed(candidate.name);
    }
}

void X11HotKeyRegistrar::ungrabAll()
{
    for (Entry &candidate : m_entries)
        ungrab(candidate);
}

bool X11HotKeyRegistrar::handleX11Event(const xcb_generic_event_t *event)
{
    // The top bit only marks events sent by another client, so it is masked off.
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        // The keyboard changed: the same symbols may sit on other keys now. Qt hears it too.
        if (m_symbols)
            xcb_refresh_keyboard_mapping(
                m_symbols, reinterpret_cast<xcb_mapping_notify_event_t *>(const_cast<xcb_generic_event_t *>(event)));
        // The old grabs are released by the key codes kept in each entry, not by the refreshed
        // symbols. While recording there is nothing to move; the grabs made at its end use the new
        // symbols.
        if (!m_recording) {
            ungrabAll();
            grabAll();
        }
        return false;
    }
    if (type == XCB_FOCUS_OUT) {
        // A key grab on the root (a hot key's, ours or another program's, or the recorder's) moves
        // no focus, but Qt takes the focus-out it brings for a deactivation once the key has been
        // held 100 ms: the floating panel would close under its own hot key.
        const auto *focus = reinterpret_cast<const xcb_focus_out_event_t *>(event);
        return focus->mode == XCB_NOTIFY_MODE_GRAB
            && (focus->detail == XCB_NOTIFY_DETAIL_ANCESTOR || focus->detail == XCB_NOTIFY_DETAIL_VIRTUAL);
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
    // Our grabs report on the root. Key events for any other window are not hot keys and are left
    // for Qt.
    if (key->event != m_session.root())
        return false;
    for (Entry &candidate : m_entries) {
        if (candidate.status != Status::active || !candidate.keycodes.contains(key->detail))
            continue;
        if (type == XCB_KEY_RELEASE) {
            candidate.down = false;
            candidate.lastRelease = key->time;
            return true;
        }
        // Lock bits are dropped before comparing: Ctrl with Num Lock on Mod2 arrives as 20, and
        // the mask leaves 4. On a mismatch the search goes on, as another entry may use the same
        // key with other modifiers.
        if ((key->state & kHotKeyModifierMask) != candidate.modifiers)
            continue;
        // Auto-repeat: a press while down, or a release and press with one time stamp once the key
        // has been held longer than any repeat delay; a new press may follow a quick release
        // within the same millisecond.
        const bool repeat = candidate.down
            || (candidate.lastRelease != 0 && key->time == candidate.lastRelease
                && key->time - candidate.heldSince >= kHotKeyRepeatDelayMs);
        candidate.down = true;
        // Take a press at 5000 and then a release and a press both stamped 5660: the hold lasted
        // 660 ms, so this is a repeat. With both stamped 5040 it lasted only 40 ms and counts as a
        // new press. A repeat leaves heldSince at the start of the hold.
        if (!repeat) {
            candidate.heldSince = key->time;
            // The press's server time travels in the form that ends a startup notification id, for
            // example _TIME5000.
            Q_EMIT pressed(candidate.name, QStringLiteral("_TIME%1").arg(key->time));
        }
        return true;
    }
    return false;
}

} // namespace lexo
