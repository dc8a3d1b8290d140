#pragma once

#include "domain/capture/CaptureEntryPoint.h"

#include <QString>
#include <QUrl>

namespace lexo {

// One queued translation request: a text already normalised, or a finished microphone recording,
// with where it came from.
struct CaptureTranslationJob {
    enum class Kind { text, voice };

    Kind kind = Kind::text;
    QString text;
    QUrl fileURL;
    CaptureEntryPoint entryPoint = CaptureEntryPoint::main;

    [[nodiscard]] static CaptureTranslationJob textJob(QString text, CaptureEntryPoint entryPoint)
    {
        return { Kind::text, std::move(text), {}, entryPoint };
    }
    [[nodiscard]] static CaptureTranslationJob voiceJob(QUrl fileURL, CaptureEntryPoint entryPoint)
    {
        return { Kind::voice, {}, std::move(fileURL), entryPoint };
    }

    friend bool operator==(const CaptureTranslationJob &, const CaptureTranslationJob &) = default;
};

} // namespace lexo
