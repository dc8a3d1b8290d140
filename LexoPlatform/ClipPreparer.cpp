/*
 * Hands decoding and stretching to a worker object on a private low-priority thread, one job at a
 * time in the order asked, and posts each outcome back as a queued call.
 */
#include "LexoPlatform/ClipPreparer.h"

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/Mp3Decoder.h"
#include "LexoPlatform/TempoStretcher.h"

namespace lexo {

ClipPreparer::ClipPreparer(Done done, QObject *parent)
    : QObject(parent)
    , m_done(std::move(done))
    , m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("lexo-clip-preparer"));
    m_worker->moveToThread(&m_thread);
    m_thread.start(QThread::LowPriority);
}

// The thread must have ended before the worker and the members go, because a running job holds
// `this`. quit() takes effect only once the job in hand returns.
ClipPreparer::~ClipPreparer()
{
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void ClipPreparer::prepare(quint64 ticket, const QUrl &file, double rate)
{
    QMetaObject::invokeMethod(
        m_worker,
        [this, ticket, path = file.toLocalFile(), rate] {
            Clip clip;
            try {
                clip.decoded = Mp3Decoder::decodeFile(path);
                clip.stretched = TempoStretcher::changeTempo(clip.decoded, rate);
            } catch (const AudioError &) {
                // A failure in either step empties both buffers, and the ticket is still answered.
                clip = {};
            }
            // Posted to this object: dropped with it when it goes before the event is handled.
            QMetaObject::invokeMethod(
                this, [this, ticket, clip = std::move(clip)]() mutable { m_done(ticket, std::move(clip)); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

} // namespace lexo
