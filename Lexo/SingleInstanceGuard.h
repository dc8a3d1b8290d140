#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;

namespace lexo {

// One running copy per user: the first launch listens on a local socket in the runtime folder; a later
// launch hands it its arguments and start-up notification id, waits for the answer and leaves.
class SingleInstanceGuard final : public QObject {
    Q_OBJECT

public:
    enum class Role { primary, secondary, failed };

    // `socketPath` none: "<runtime folder>/com.fernwick.lexo.instance".
    explicit SingleInstanceGuard(QString socketPath = {}, QObject *parent = nullptr);
    ~SingleInstanceGuard() override;

    // Becomes the running copy (removing a socket nobody answers on), or hands `arguments` to the one
    // that runs and returns `secondary` once it answered.
    Role claim(const QStringList &arguments, const QString &startupId, int timeoutMs = 5000);
    [[nodiscard]] const QString &socketPath() const { return m_socketPath; }

    [[nodiscard]] static QString defaultSocketPath();
    // The start-up notification id of this launch (XDG activation token, else the startup id).
    [[nodiscard]] static QString startupIdFromEnvironment();

Q_SIGNALS:
    // Another launch asked this copy to come forward.
    void activated(const QStringList &arguments, const QString &startupId);

private:
    void acceptConnection();

    QString m_socketPath;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace lexo
