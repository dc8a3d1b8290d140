#pragma once

#include "LexoServices/streams/EventStream.h"

#include "domain/capture/QuickTranslateStreamEvent.h"

#include <QCoro/QCoroTask>

#include <QString>

namespace lexo {

// The events of one translation: partials, then at most one done or error event, always the last.
// Dropping the stream stops it and closes its connection.
using QuickTranslateEventStream = EventStream<QuickTranslateStreamEvent>;

// Turns typed, spoken or selected text into a live translation.
class TranslationStreaming {
public:
    virtual ~TranslationStreaming() = default;

    // The stream once the server has answered with a 2xx status; every failure before that is thrown
    // here (LexoError), every later one ends the stream.
    virtual QCoro::Task<QuickTranslateEventStream> quickTranslate(QString query) = 0;
};

} // namespace lexo
