#include "KeyringSession.h"

#include "ChildTestRun.h"
#include "PrivateSessionBus.h"

#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lexo::test {

namespace {

constexpr const char *kInsideVariable = "LEXO_KEYRING_SESSION";

// Starts the keyring with the password from the environment (never on a command line), forgets the
// password, then becomes the test. Exit 97 when the keyring would not start.
// The daemon forks before it owns its bus name, so wait for the name (up to 5 s): the bus starts nothing
// on demand, and a first call before then would find no Secret Service.
constexpr const char *kScript
    = R"(printf '%s' "$LEXO_KEYRING_PASSWORD" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || exit 97
unset LEXO_KEYRING_PASSWORD
i=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; do
  i=$((i + 1)); [ "$i" -gt 100 ] && exit 97
  sleep 0.05
done
exec "$1" --gtest_filter="$2" --gtest_color=no
)";

constexpr const char *kBareScript = R"(unset LEXO_KEYRING_PASSWORD
exec "$1" --gtest_filter="$2" --gtest_color=no
)";

} // namespace

bool KeyringSession::isInside()
{
    return qEnvironmentVariable(kInsideVariable) == QLatin1String("1");
}

KeyringSession::Outcome KeyringSession::rerunCurrentTest(Bus bus, int timeoutMs)
{
    const bool keyring = bus == Bus::unlockedKeyring;
    Outcome outcome;
    for (const char *tool : { "dbus-run-session", "dbus-send", keyring ? "gnome-keyring-daemon" : "dbus-daemon" }) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            outcome.toolsMissing = true;
            outcome.output = QString::fromLatin1(tool) + QStringLiteral(" is not installed");
            return outcome;
        }
    }

    QByteArray password(24, Qt::Uninitialized);
    QRandomGenerator::system()->generate(password.begin(), password.end());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kInsideVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("LEXO_KEYRING_PASSWORD"), QString::fromLatin1(password.toHex()));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // The keyring files of each session in a folder of their own: a second session of the same process
    // would otherwise find the first one's keyring, locked with another password.
    const QTemporaryDir keyringData(QDir::tempPath() + QStringLiteral("/lexo-keyring-XXXXXX"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), keyringData.path());

    // Either bus starts no service on demand: the keyring is the one the script starts, and nothing of
    // the machine's (its own keyring, portals, speech or sound daemons) answers the test.
    QStringList arguments { QStringLiteral("--config-file=") + PrivateSessionBus::configPath() };
    arguments << QStringLiteral("--") << QStringLiteral("/bin/sh") << QStringLiteral("-c")
              << QString::fromLatin1(keyring ? kScript : kBareScript) << QStringLiteral("sh");
    const ChildTestRun child = ChildTestRun::run(environment, timeoutMs, QStringLiteral("dbus-run-session"), arguments);
    outcome.output = child.output;
    if (!child.finished) {
        outcome.output.prepend(QStringLiteral("the keyring session did not finish in time\n"));
        return outcome;
    }
    if (child.exitCode == 97) {
        outcome.output.prepend(QStringLiteral("gnome-keyring-daemon would not start\n"));
        return outcome;
    }
    outcome.passed = child.passed();
    return outcome;
}

} // namespace lexo::test
