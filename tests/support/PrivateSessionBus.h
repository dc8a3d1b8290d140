#pragma once

#include <QProcess>
#include <QString>

namespace lexo::test {

// A D-Bus session bus of the test's own, ended with this object (or with the test process). Its
// configuration (configPath()) is the desktop's session bus without the folders of services started on
// demand: no portal, key ring, speech daemon or sound server of the machine's ever answers on it, so a
// test that means to use a service starts that service itself.
class PrivateSessionBus {
public:
    // Listens on `socketPath`, or where the daemon chooses when it is empty.
    explicit PrivateSessionBus(QString socketPath = {});
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // Starts the daemon and waits until it takes connections; false, with the reason in
    // errorString(), when it does not within 20 s.
    bool start();
    [[nodiscard]] bool isRunning() const { return m_daemon.state() != QProcess::NotRunning; }
    // The bus's address, for DBUS_SESSION_BUS_ADDRESS or QDBusConnection::connectToBus.
    [[nodiscard]] QString address() const { return m_address; }
    [[nodiscard]] QString errorString() const { return m_error; }

    // The configuration file, for a bus another program starts (dbus-run-session --config-file).
    [[nodiscard]] static QString configPath();

private:
    const QString m_socketPath;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};

} // namespace lexo::test
