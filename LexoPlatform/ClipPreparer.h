#pragma once

#include "LexoPlatform/PcmBuffer.h"

#include <QObject>
#include <QThread>
#include <QUrl>

#include <functional>

namespace lexo {

// Decodes an MP3 file and stretches it to a rate on a thread of its own, so that the clip that follows
// the one sounding is ready before that one ends and nothing of the work runs on the owner's thread.
// The result comes back on the owner's thread, through `done`, and only while the preparer lives.
class ClipPreparer final : public QObject {
    Q_OBJECT
public:
    struct Clip {
        PcmBuffer decoded; // the file at its own speed; empty when it could not be read
        PcmBuffer stretched; // the same at the rate asked for
    };
    using Done = std::function<void(quint64 ticket, Clip clip)>;

    explicit ClipPreparer(Done done, QObject *parent = nullptr);
    // Waits for a clip being prepared; nothing is reported after.
    ~ClipPreparer() override;

    // Prepares `file` at `rate` after what was asked before; `done` hears it with `ticket`.
    void prepare(quint64 ticket, const QUrl &file, double rate);

private:
    Done m_done;
    QThread m_thread;
    QObject *m_worker; // lives on m_thread
};

} // namespace lexo
