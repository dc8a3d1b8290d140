#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <exception>
#include <optional>

namespace lexo {

class NetworkError;

// A failure of the HTTP transport itself (no usable response): the "URL error" of the network
// layer, thrown by HttpSession and HttpTransfer only. ApiClient maps it to a NetworkError with
// mapURLError before it leaves the client (JSON calls, stream and upload openers); a stream that fails
// part way ends with SyncError::streamAborted carrying its description.
class TransportError : public std::exception {
public:
    enum class Kind {
        timedOut,
        notConnectedToInternet,
        networkConnectionLost,
        dataNotAllowed,
        cancelled,
        badURL,
        cannotConnectToHost,
        cannotFindHost,
        responseTooLarge,
        other,
    };

    TransportError(Kind kind, QString description, QUrl failingURL = {});

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &description() const { return m_description; }
    // Empty when the failure has no URL.
    [[nodiscard]] const QUrl &failingURL() const { return m_failingURL; }
    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_description;
    QUrl m_failingURL;
    QByteArray m_what;
};

// timedOut → timeout (failing URL, if any); not connected, connection lost, data not allowed →
// noConnection; cancelled → cancelled; badURL → invalidURL (failing URL or "-"); the rest → unknown
// with the description.
[[nodiscard]] NetworkError mapURLError(const TransportError &error);

} // namespace lexo
