#pragma once

#include "domain/core/CancellationToken.h"
#include "domain/settings/Gender.h"
#include "domain/word/Accent.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>

namespace lexo {

// Server speech as the pronunciation player uses it: fetch or reuse a clip and play it.
class RemoteTTSServicing {
public:
    virtual ~RemoteTTSServicing() = default;

    // Called when a clip started by speak has been played to its end. speak binds the value set at
    // the moment it is called to its own clip, so a later change never receives an older clip's end.
    virtual void setOnPlaybackFinished(std::function<void()> onPlaybackFinished) = 0;
    // Fetches or reuses the clip of `text` in the catalogue's voice and starts playing it; returns
    // the clip's own duration in seconds once the sound output took it (0 for a text that is empty
    // once trimmed: nothing plays). Throws whatever the fetch or the clip player throws (the output's
    // AudioError when it could not start the clip), and NetworkError::cancelled when `cancellation`
    // was set before the clip could start.
    virtual QCoro::Task<double> speak(QString text, Accent accent, Gender gender, CancellationToken cancellation = {})
        = 0;
    // The file of the clip, fetched unless cached.
    virtual QCoro::Task<QUrl> ensureCached(QString text, QString voice) = 0;
    // Deletes the clip and its remembered loudness gain.
    virtual void evict(const QString &text, const QString &voice) = 0;
    // Silences the clip player; the end of what played is not reported.
    virtual void stopClip() = 0;
};

} // namespace lexo
