#pragma once

#include <QList>
#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace lexo {

// Turns POSIX signals into a Qt signal on the thread that owns the watcher, through a self-pipe, so
// that a terminate request can end the event loop cleanly.
class UnixSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit UnixSignalWatcher(const QList<int> &signalNumbers, QObject *parent = nullptr);
    ~UnixSignalWatcher() override;

Q_SIGNALS:
    void signalReceived(int signalNumber);

private:
    void onReadable();

    QSocketNotifier *m_notifier = nullptr;
    QList<int> m_signals;
};

} // namespace lexo
