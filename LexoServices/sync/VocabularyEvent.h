#pragma once

#include "domain/core/RawEnum.h"

#include <QJsonValue>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

// A change to the account's words, libraries, settings or listening archive, as the live event
// stream reports it. Decoded only.
struct VocabularyEvent {
    static constexpr std::u16string_view typeName = u"VocabularyEvent";

    enum class EventType {
        wordCreated,
        wordUpdated,
        wordDeleted,
        libraryChanged,
        settingsChanged,
        listeningArchiveChanged
    };

    EventType type = EventType::wordCreated;
    QString userId;
    std::optional<QString> libraryId;
    std::optional<QString> wordId;
    std::optional<QString> unitId;
    std::optional<bool> archived;
    // The "X-Session-Id" of the request that caused the change.
    std::optional<QString> senderSessionId;
    // The server's time of the change; carried, not interpreted.
    double timestamp = 0;

    [[nodiscard]] static VocabularyEvent fromJson(const QJsonValue &value);

    friend bool operator==(const VocabularyEvent &, const VocabularyEvent &) = default;
};

template <> struct RawEnum<VocabularyEvent::EventType> {
    static constexpr std::u16string_view name = u"EventType";
    static constexpr std::pair<VocabularyEvent::EventType, std::u16string_view> cases[] = {
        { VocabularyEvent::EventType::wordCreated, u"word.created" },
        { VocabularyEvent::EventType::wordUpdated, u"word.updated" },
        { VocabularyEvent::EventType::wordDeleted, u"word.deleted" },
        { VocabularyEvent::EventType::libraryChanged, u"library.changed" },
        { VocabularyEvent::EventType::settingsChanged, u"settings.changed" },
        { VocabularyEvent::EventType::listeningArchiveChanged, u"listening.archive_changed" },
    };
};

} // namespace lexo
