#pragma once

#include "LexoServices/streams/EventStream.h"

#include "domain/capture/PreviewStreamEvent.h"
#include "domain/library/LibraryMeaning.h"
#include "domain/word/CachedDetailFetch.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// The fields of one generated word detail, then at most one done or error event, always the last.
// Dropping the stream stops it and closes its connection.
using PreviewEventStream = EventStream<PreviewStreamEvent>;

// Word-detail access for every screen: the generated preview stream for any text, and the stored
// detail of a library unit.
class PreviewStreaming {
public:
    virtual ~PreviewStreaming() = default;

    // `contentType` as the caller knows it ("WORD", "PHRASE", "SENTENCE", or a library word's own);
    // `meanings` are the senses the detail should follow. Failures before the reply are thrown here.
    virtual QCoro::Task<PreviewEventStream> previewStream(QString content, QString contentType,
        std::optional<QList<LibraryMeaning>> meanings, std::optional<QString> unitId)
        = 0;
    virtual QCoro::Task<std::optional<CachedDetailFetch>> fetchDetail(QString unitId) = 0;
    // Never fails; none when nothing is cached.
    virtual QCoro::Task<std::optional<CachedDetailFetch>> cachedDetail(QString unitId) = 0;
    // Asks for the stored details of many units ahead of use.
    virtual void prime(QList<QString> unitIds) = 0;
};

} // namespace lexo
