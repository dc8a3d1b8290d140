#pragma once

#include <QCoro/QCoroTask>

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace lexo {

class CaptureSyncing;

// Sends the saved states of the capture turns to the server: one chain per turn, so the server gets
// a turn's states in the order they were set here. A failed send is logged and lets the next go. The
// sends still queued go on after the mirror is gone.
class CaptureSavedStateMirror {
public:
    // Without the timeline service nothing is sent; it outlives every send.
    explicit CaptureSavedStateMirror(CaptureSyncing *captureSync);

    void send(const QString &id, const std::optional<QString> &groupID, const std::optional<QString> &groupName,
        const std::optional<QString> &unitID);

private:
    struct Patch {
        std::optional<QString> groupID;
        std::optional<QString> groupName;
        std::optional<QString> unitID;
    };
    struct Chains {
        // Per turn id, the states still to send, oldest first; the first one is being sent.
        QMap<QString, QList<Patch>> queues;
    };

    static QCoro::Task<> drain(std::shared_ptr<Chains> chains, CaptureSyncing *captureSync, QString id);

    CaptureSyncing *m_captureSync;
    std::shared_ptr<Chains> m_chains;
};

} // namespace lexo
