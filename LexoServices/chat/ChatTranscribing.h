#pragma once

#include <QCoro/QCoroTask>

#include <QString>
#include <QUrl>

namespace lexo {

// Turns a finished recording into text.
class ChatTranscribing {
public:
    virtual ~ChatTranscribing() = default;

    // The transcript of the recording at `fileURL`, trimmed (possibly empty). The file is only read.
    virtual QCoro::Task<QString> transcribe(QUrl fileURL) = 0;
};

} // namespace lexo
