#pragma once

#include <QObject>

#include <exception>

namespace lexo {

// Whether translation requests fail now for want of a way to the backend: the last translation
// request that ended failed with no connection, a time-out or a transport failure. Any answer of the
// server (a stream opened, a refused status) says the way is there again; failures that say nothing
// about it (a request given up on, a refusal before sending) change nothing. The translation queue
// tells it; what claims that translation works (the sync status) reads it.
class TranslationReachability final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] bool isFailingForNetwork() const { return m_failingForNetwork; }

    // The server answered a translation request.
    void answered();
    // A translation request failed with `failure`.
    void failed(const std::exception_ptr &failure);

Q_SIGNALS:
    void changed();

private:
    void setFailingForNetwork(bool failing);

    bool m_failingForNetwork = false;
};

} // namespace lexo
