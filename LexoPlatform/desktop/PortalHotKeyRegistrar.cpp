/*
 * Speaks to the desktop's shortcut portal over D-Bus in a chain of asynchronous steps: probe,
 * createSession and bind, each started by the answer to the one before. A call's outcome comes
 * later as a Response signal, which onResponse hands to the step that asked. There is one pending
 * slot, so a new request drops the answer of the former. The entries hold each name's status and
 * trigger, which adopt updates from a bind's answer or a later change signal. Names defined before
 * the session exists wait for it, and later ones schedule another bind of the whole list.
 */
#include "LexoPlatform/desktop/PortalHotKeyRegistrar.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/desktop/HotKeyNames.h"
#include "LexoPlatform/desktop/PortalShortcut.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>

#include <algorithm>

namespace lexo {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// An object path that came as one ("o") or, as some portals send session handles, as a string.
QString portalPathIn(const QVariant &value)
{
    // A value of neither form gives an empty string, which the callers treat as no session.
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

PortalHotKeyRegistrar::PortalHotKeyRegistrar(
    QDBusConnection bus, UserDefaults &defaults, const QString &appId, QObject *parent)
    : HotKeyRegistering(parent)
    , m_bus(std::move(bus))
    , m_defaults(defaults)
{
    // QtDBus can marshal the shortcut list only once its types are registered, so this comes
    // before any portal call.
    PortalShortcut::registerMetaTypes();
    // The probe waits for the event loop, so names defined right after construction are in the
    // list before a session is asked for. Without a bus nothing is probed and the names stay
    // unavailable.
    if (m_bus.isConnected())
        QTimer::singleShot(0, this, [this, appId] { probe(appId); });
}

PortalHotKeyRegistrar::~PortalHotKeyRegistrar()
{
    if (!m_session.isEmpty()) {
        // Sent without waiting for a reply, so destruction does not hang on a slow portal.
        m_bus.call(
            QDBusMessage::createMethodCall(kPortalService, m_session, kSessionInterface, QStringLiteral("Close")),
            QDBus::NoBlock);
    }
}

QString PortalHotKeyRegistrar::preferredTrigger(const QKeySequence &shortcut)
{
    // Only a single chord has a portal form: "Ctrl+K, Ctrl+C" counts two and an empty sequence
    // none, and both give an empty string.
    if (shortcut.count() != 1)
        return {};
    const QKeyCombination chord = shortcut[0];
    QStringList parts;
    const Qt::KeyboardModifiers modifiers = chord.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        parts.append(QStringLiteral("CTRL"));
    if (modifiers & Qt::AltModifier)
        parts.append(QStringLiteral("ALT"));
    if (modifiers & Qt::ShiftModifier)
        parts.append(QStringLiteral("SHIFT"));
    if (modifiers & Qt::MetaModifier)
        parts.append(QStringLiteral("LOGO"));
    // Keys by their key-symbol names: letters in lower case, "F5", "Page_Down"…
    const QString key = QKeySequence(chord.key()).toString(QKeySequence::PortableText);
    if (key.isEmpty())
        return {};
    // Ctrl+Alt+A arrives here as CTRL, ALT and "A", and leaves as "CTRL+ALT+a". Longer names keep
    // their case: "F5" stays, "PgDown" becomes "Page_Down".
    parts.append(key.size() == 1 ? key.toLower()
                                 : QString(key)
                                       .replace(QStringLiteral("PgDown"), QStringLiteral("Page_Down"))
                                       .replace(QStringLiteral("PgUp"), QStringLiteral("Page_Up")));
    return parts.join(u'+');
}

// The pointer leads into m_entries, so it must not be kept across an append.
PortalHotKeyRegistrar::Entry *PortalHotKeyRegistrar::entry(const QString &name)
{
    const auto found = std::find_if(
        m_entries.begin(), m_entries.end(), [&name](const Entry &candidate) { return candidate.name == name; });
    return found == m_entries.end() ? nullptr : &*found;
}

const PortalHotKeyRegistrar::Entry *PortalHotKeyRegistrar::entry(const QString &name) const
{
    const auto found = std::find_if(
        m_entries.cbegin(), m_entries.cend(), [&name](const Entry &candidate) { return candidate.name == name; });
    return found == m_entries.cend() ? nullptr : &*found;
}

void PortalHotKeyRegistrar::define(const QString &name, const QKeySequence &defaultShortcut)
{
    // The first definition wins: defining a name again changes nothing and tells nobody.
    if (entry(name))
        return;
    m_entries.append({ name, storedChoice(m_defaults, name, defaultShortcut) });
    Q_EMIT changed(name);
    // Names defined in one event-loop turn share a single bind. Before the portal has answered
    // none is scheduled, since the new session binds whatever is defined by then.
    if (m_available && !m_bindScheduled) {
        m_bindScheduled = true;
        QTimer::singleShot(0, this, &PortalHotKeyRegistrar::bind);
    }
}

QKeySequence PortalHotKeyRegistrar::shortcut(const QString &name) const
{
    const Entry *found = entry(name);
    return found ? found->shortcut : QKeySequence();
}

HotKeyRegistering::Status PortalHotKeyRegistrar::status(const QString &name) const
{
    const Entry *found = entry(name);
    return found ? found->status : Status::unavailable;
}

QString PortalHotKeyRegistrar::trigger(const QString &name) const
{
    const Entry *found = entry(name);
    return found ? found->trigger : QString();
}

bool PortalHotKeyRegistrar::setShortcut(const QString &, const QKeySequence &)
{
    // Refused and not stored, so shortcut() goes on giving the choice loaded by define().
    return false;
}

void PortalHotKeyRegistrar::setRecording(bool) { }

void PortalHotKeyRegistrar::probe(const QString &appId)
{
    // An application outside a sandbox names itself before its first portal call, or the desktop
    // cannot tell whose shortcuts these are. Portals without the registry answer with an error.
    if (!appId.isEmpty()) {
        QDBusMessage registration = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
            QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"));
        registration << appId << QVariantMap();
        // The answer is not awaited, yet the order holds: messages of one connection reach the
        // portal in the order they were sent.
        m_bus.call(registration, QDBus::NoBlock);
    }
    // The version number itself is not used; that the property can be read shows that the
    // interface is there.
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << kShortcutsInterface << QStringLiteral("version");
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        if (reply.isError())
            return; // no portal, or one without global shortcuts: the command line stands in
        m_available = true;
        // Subscribed before a session is requested, so no signal of the new session is missed. The
        // handlers sort out those of other sessions.
        m_bus.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"), this,
            SLOT(onActivated(QDBusMessage)));
        m_bus.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("ShortcutsChanged"), this,
            SLOT(onShortcutsChanged(QDBusMessage)));
        createSession();
    });
}

// Foretells the object path the portal gives a request, from the caller's bus name and the token.
// With the name ":1.42" and the token "lexo1" the path ends in "/request/1_42/lexo1".
QString PortalHotKeyRegistrar::requestPath(const QString &token) const
{
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    return kPortalPath + QStringLiteral("/request/") + sender + u'/' + token;
}

// The token must be the one the caller also put into the arguments as "handle_token", or the
// Response comes on a path nobody listens to.
void PortalHotKeyRegistrar::request(const QString &method, const QList<QVariant> &arguments, const QString &token,
    std::function<void(uint, const QVariantMap &)> answer)
{
    // Listen on the request's path before asking, so that a quick answer is not missed.
    if (!m_pendingPath.isEmpty())
        m_bus.disconnect(kPortalService, m_pendingPath, kRequestInterface, QStringLiteral("Response"), this,
            SLOT(onResponse(uint, QVariantMap)));
    m_pendingPath = requestPath(token);
    m_pendingAnswer = std::move(answer);
    m_bus.connect(kPortalService, m_pendingPath, kRequestInterface, QStringLiteral("Response"), this,
        SLOT(onResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface, method);
    call.setArguments(arguments);
    // This reply only says whether the portal took the call; the result comes with the Response.
    // After an error the entries keep their status.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [method](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        if (reply.isError())
            LexoLog::warning(LexoLog::app(), u"Shortcut portal refused %{public}s · %{public}s",
                { method, reply.error().message() });
    });
}

void PortalHotKeyRegistrar::onResponse(uint response, const QVariantMap &results)
{
    // The slot is emptied before the answer runs, because the answer may call request() again: the
    // session's answer calls bind(), which stores its own. Clearing afterwards would wipe that one
    // out.
    const auto answer = std::exchange(m_pendingAnswer, nullptr);
    if (answer)
        answer(response, results);
}

void PortalHotKeyRegistrar::createSession()
{
    // Each request takes a fresh number, so that a Response can be told by its path: the session
    // may use "lexo1" and the first bind "lexo2".
    const QString token = QStringLiteral("lexo%1").arg(m_nextToken++);
    const QVariantMap options { { QStringLiteral("handle_token"), token },
        { QStringLiteral("session_handle_token"), QStringLiteral("lexo_shortcuts") } };
    request(QStringLiteral("CreateSession"), { options }, token, [this](uint response, const QVariantMap &results) {
        const QString session = portalPathIn(results.value(QStringLiteral("session_handle")));
        // Zero is the portal's code for success; any other means that the user cancelled or the
        // request ended otherwise.
        if (response != 0 || session.isEmpty()) {
            LexoLog::warning(
                LexoLog::app(), u"Shortcut portal gave no session (%{public}s)", { QString::number(response) });
            return;
        }
        // Stored before bind(), which returns at once without a session.
        m_session = session;
        m_bus.connect(
            kPortalService, m_session, kSessionInterface, QStringLiteral("Closed"), this, SLOT(onSessionClosed()));
        bind();
    });
}

void PortalHotKeyRegistrar::bind()
{
    // Cleared before the early return, or a bind that ran too soon would keep later names from
    // scheduling one.
    m_bindScheduled = false;
    if (m_session.isEmpty() || m_entries.isEmpty())
        return;
    QList<PortalShortcut> shortcuts;
    for (const Entry &each : std::as_const(m_entries)) {
        QVariantMap options { { QStringLiteral("description"), HotKeyNames::description(each.name) } };
        // A choice without a portal form is still bound, only without a proposal, and the desktop
        // may give it a trigger.
        const QString trigger = preferredTrigger(each.shortcut);
        if (!trigger.isEmpty())
            options.insert(QStringLiteral("preferred_trigger"), trigger);
        shortcuts.append({ each.name, options });
    }
    const QString token = QStringLiteral("lexo%1").arg(m_nextToken++);
    const QVariantMap options { { QStringLiteral("handle_token"), token } };
    // The session goes as an object path, not a string, since the types of the arguments form the
    // signature that the portal checks.
    request(QStringLiteral("BindShortcuts"),
        { QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString(), options }, token,
        [this](uint response, const QVariantMap &results) {
            // Refused, or the user cancelled the desktop's dialog: the names stay unavailable.
            if (response != 0)
                return;
            adopt(PortalShortcut::listFrom(results.value(QStringLiteral("shortcuts"))), true);
        });
}

// Changes the entries first and emits afterwards, so that listeners see the finished state and a
// slot that defines a name cannot upset the loops over m_entries.
void PortalHotKeyRegistrar::adopt(const QList<PortalShortcut> &shortcuts, bool bound)
{
    QStringList adopted;
    for (const PortalShortcut &shortcut : shortcuts) {
        Entry *found = entry(shortcut.id);
        // Ids that were not defined here are skipped.
        if (!found)
            continue;
        found->status = Status::active;
        found->trigger = shortcut.options.value(QStringLiteral("trigger_description")).toString();
        adopted.append(found->name);
    }
    // Only a bind's answer speaks for the whole list. With A and B defined and only A in the
    // answer, A becomes active and B unassigned; a later change signal that lists B makes it
    // active and leaves A alone.
    if (bound) {
        for (Entry &each : m_entries) {
            if (adopted.contains(each.name))
                continue;
            each.status = Status::unassigned;
            each.trigger.clear();
            adopted.append(each.name);
        }
    }
    for (const QString &name : std::as_const(adopted))
        Q_EMIT changed(name);
}

void PortalHotKeyRegistrar::onActivated(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    // The signal carries the session, the name, a timestamp and options. Too few arguments or
    // another session's handle end it here; the test for an empty session keeps an unreadable
    // handle from matching.
    if (arguments.size() < 2 || m_session.isEmpty() || portalPathIn(arguments.at(0)) != m_session)
        return;
    const QString name = arguments.at(1).toString();
    // An unassigned name that is pressed was given keys in the desktop's settings meanwhile.
    if (status(name) != Status::active && status(name) != Status::unassigned)
        return;
    // The dictionary arrives still marshalled, hence the cast. Without options the activation
    // token is empty and the press still counts.
    const QVariantMap options = arguments.size() > 3 ? qdbus_cast<QVariantMap>(arguments.at(3)) : QVariantMap();
    Q_EMIT pressed(name, options.value(QStringLiteral("activation_token")).toString());
}

void PortalHotKeyRegistrar::onShortcutsChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || m_session.isEmpty() || portalPathIn(arguments.at(0)) != m_session)
        return;
    // The names left out keep their status and trigger.
    adopt(PortalShortcut::listFrom(arguments.at(1)), false);
}

void PortalHotKeyRegistrar::onSessionClosed()
{
    // Needs the session's path, so it comes before the path is cleared.
    m_bus.disconnect(
        kPortalService, m_session, kSessionInterface, QStringLiteral("Closed"), this, SLOT(onSessionClosed()));
    // From here on late signals are ignored, bind() does nothing and the destructor has no session
    // to close.
    m_session.clear();
    QStringList names;
    for (Entry &each : m_entries) {
        each.status = Status::unavailable;
        each.trigger.clear();
        names.append(each.name);
    }
    // Emitted from a copy of the names once all entries are reset, so a slot may define names
    // meanwhile.
    for (const QString &name : std::as_const(names))
        Q_EMIT changed(name);
}

} // namespace lexo
