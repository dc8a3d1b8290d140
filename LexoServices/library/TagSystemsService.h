#pragma once

#include "LexoServices/library/TagSystemResponse.h"

#include "domain/word/CardTagPref.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace lexo {

class ApiClient;
class AudioSettingsSyncing;
class UserDefaults;

// The tag-systems catalogue and the user's card-tag preferences per content type.
class TagSystemsServicing {
public:
    virtual ~TagSystemsServicing() = default;
    // The catalogue in server order, asked of the server every time.
    virtual QCoro::Task<QList<TagSystemResponse>> loadTagSystems() = 0;
    // Replaces the list of one content type ("word", "phrase" or "sentence"; any other type replaces
    // nothing), stores the whole value locally and pushes it. A failed push rethrows; unless the
    // settings sync keeps its value to send again (`isPushKeptForResend`), it puts the earlier stored
    // text back first.
    virtual QCoro::Task<> setPrefs(QList<CardTagPref> prefs, QString contentType) = 0;
};

// Works locally only until configure() hands it the API client and the settings sync: loading then
// gives an empty list and saving stores without pushing. Runs on the thread of the API client.
class TagSystemsService final : public TagSystemsServicing {
public:
    static inline const QString path = QStringLiteral("/api/vocabulary/tag-systems");

    explicit TagSystemsService(UserDefaults &defaults);

    // Replaces both; either may be null. Called once at start-up, before any load or save.
    void configure(ApiClient *apiClient, AudioSettingsSyncing *settingsSync);

    QCoro::Task<QList<TagSystemResponse>> loadTagSystems() override;
    QCoro::Task<> setPrefs(QList<CardTagPref> prefs, QString contentType) override;

private:
    UserDefaults &m_defaults;
    ApiClient *m_apiClient = nullptr;
    AudioSettingsSyncing *m_settingsSync = nullptr;
    // Saves are numbered in the order they start; the numbers of those still waiting for their push.
    // A failed save puts its earlier text back only when no newer save is pending and the stored text
    // is still its own, so overlapping saves never undo each other.
    quint64 m_saveCount = 0;
    QSet<quint64> m_pendingSaves;
    // Text of a failed save that a newer pending save was built on → the text to restore in its
    // place should that newer save fail too. Emptied whenever no save is pending.
    QHash<QString, QString> m_failedWrites;
};

} // namespace lexo
