/*
 * Works out two flags, reduced motion and increased contrast, from environment overrides and
 * desktop portal settings. The constructor publishes a first result, subscribes to change signals,
 * then sends asynchronous reads. Answers and signals both go through store into m_values, and
 * update derives both flags afresh from that cache and passes them to setValues. Because raw
 * values are cached and ranked only in update, the order in which answers arrive does not affect
 * which source wins.
 */
#include "LexoPlatform/SystemAccessibilitySettings.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace lexo {

namespace {

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeA11y = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kdeGlobals = QStringLiteral("org.kde.kdeglobals.KDE");
const QString reducedMotionKey = QStringLiteral("reduced-motion");
const QString contrastKey = QStringLiteral("contrast");
const QString enableAnimationsKey = QStringLiteral("enable-animations");
const QString highContrastKey = QStringLiteral("high-contrast");
const QString animationFactorKey = QStringLiteral("AnimationDurationFactor");

// Unset and unrecognised text both give none, which leaves the decision to the portal. A variable
// that is set but empty counts as false and so still overrides the portal.
std::optional<bool> environmentFlag(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    const QString text = qEnvironmentVariable(name).trimmed().toLower();
    if (text == u"1" || text == u"true" || text == u"yes" || text == u"on")
        return true;
    if (text == u"0" || text == u"false" || text == u"no" || text == u"off" || text.isEmpty())
        return false;
    return std::nullopt;
}

// The portal wraps values in variants, sometimes twice.
QVariant unwrap(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

QString storageKey(const QString &nameSpace, const QString &key)
{
    // The newline keeps the two parts apart: without it "a" + "bc" and "ab" + "c" would share one
    // entry.
    return nameSpace + u'\n' + key;
}

} // namespace

SystemAccessibilitySettings::SystemAccessibilitySettings(const QDBusConnection &bus, QObject *parent)
    : AccessibilitySettings(parent)
    , m_bus(bus)
    , m_reduceMotionOverride(environmentFlag("LEXO_REDUCE_MOTION"))
    , m_increaseContrastOverride(environmentFlag("LEXO_INCREASE_CONTRAST"))
{
    // Run before the early return, so that environment overrides take effect even without a bus.
    update();
    if ((m_reduceMotionOverride && m_increaseContrastOverride) || !m_bus.isConnected())
        return;
    // Subscribed before the reads are sent, so a change made while they are under way is not
    // missed. The slot is looked up by its text signature at run time, so a change to
    // onSettingChanged's parameters must be repeated here.
    m_bus.connect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
        SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    if (!m_reduceMotionOverride) {
        read(appearance, reducedMotionKey);
        read(gnomeInterface, enableAnimationsKey);
        read(kdeGlobals, animationFactorKey);
    }
    if (!m_increaseContrastOverride) {
        read(appearance, contrastKey);
        read(gnomeA11y, highContrastKey);
    }
}

void SystemAccessibilitySettings::read(const QString &nameSpace, const QString &key)
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, QStringLiteral("Read"));
    call << nameSpace << key;
    // Every read sent is balanced by one decrement in the finished handler, error answers
    // included; otherwise settled would never be emitted.
    ++m_pendingReads;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, nameSpace, key](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        // A missing namespace or key is an error answer: the setting is simply not offered. A value
        // already delivered by a change signal is newer than this answer.
        if (!reply.isError() && !m_values.contains(storageKey(nameSpace, key)))
            store(nameSpace, key, reply.argumentAt<0>().variant());
        // Lowered before update, so that whoever reacts to the last answer's new values already
        // finds isSettled true.
        --m_pendingReads;
        update();
        if (m_pendingReads == 0)
            Q_EMIT settled();
    });
}

void SystemAccessibilitySettings::onSettingChanged(
    const QString &nameSpace, const QString &key, const QDBusVariant &value)
{
    // Overwrites whatever is cached, unlike a read's answer, because a signal carries the newer
    // value. Keys that update does not look up are stored too and have no effect.
    store(nameSpace, key, value.variant());
    update();
}

void SystemAccessibilitySettings::store(const QString &nameSpace, const QString &key, const QVariant &value)
{
    m_values.insert(storageKey(nameSpace, key), unwrap(value));
}

std::optional<QVariant> SystemAccessibilitySettings::offered(const QString &nameSpace, const QString &key) const
{
    const auto it = m_values.constFind(storageKey(nameSpace, key));
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}

// The first source that offers a value decides, even when it says no: "reduced-motion" = 0 gives
// false although "enable-animations" may be false as well.
void SystemAccessibilitySettings::update()
{
    bool reduceMotion = false;
    if (m_reduceMotionOverride) {
        reduceMotion = *m_reduceMotionOverride;
    } else if (const auto v = offered(appearance, reducedMotionKey)) {
        reduceMotion = v->toUInt() == 1;
    } else if (const auto v = offered(gnomeInterface, enableAnimationsKey)) {
        reduceMotion = !v->toBool();
    } else if (const auto v = offered(kdeGlobals, animationFactorKey)) {
        bool ok = false;
        const double factor = v->toDouble(&ok);
        // Text that is not a number converts to 0.0, so without `ok` it would pass for animations
        // switched off. "0" gives true, "0.5" and "abc" give false.
        reduceMotion = ok && factor == 0.0;
    }

    bool increaseContrast = false;
    if (m_increaseContrastOverride) {
        increaseContrast = *m_increaseContrastOverride;
    } else if (const auto v = offered(appearance, contrastKey)) {
        increaseContrast = v->toUInt() == 1;
    } else if (const auto v = offered(gnomeA11y, highContrastKey)) {
        increaseContrast = v->toBool();
    }
    setValues(reduceMotion, increaseContrast);
}

} // namespace lexo
