#pragma once

#include "LexoPlatform/PcmBuffer.h"

#include <QString>

namespace lexo {

// Speech synthesised in this process by libflite with CMU's American English voice "slt": a word in
// about 10 ms, a sentence in a few tens, as mono PCM at the voice's own rate (16 kHz). Blocking: it
// runs on the system voice's worker thread, never on the GUI thread. The voice is registered once
// per process and shared; synthesis is serialised, as libflite's voices are not made to be used by
// two threads at once.
class FliteVoice final {
public:
    FliteVoice();

    // `text` spoken, its leading silence cut down to a few milliseconds, so that its first sound comes
    // at once; empty when the voice makes nothing of it.
    [[nodiscard]] PcmBuffer synthesise(const QString &text) const;

    // What is kept of the silence before the first sound.
    static constexpr int keptLeadingMs = 5;
};

} // namespace lexo
