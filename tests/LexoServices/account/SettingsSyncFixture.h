#pragma once

#include "LexoServices/api/ApiClientFixture.h"

#include "LexoPlatform/LocaleDefaults.h"
#include "LexoServices/account/AudioSettingsSyncService.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/json/ApiEnvelope.h"
#include "domain/json/JsonCoding.h"
#include "domain/settings/UserSettings.h"
#include "domain/text/LocaleState.h"

#include "support/ManualClock.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeConnectivity.h"

#include <QJsonDocument>
#include <QSettings>

namespace lexo::test {

// The settings sync over a real settings file and the main client against the loopback server, its
// resends on a clock moved by hand.
class SettingsSyncTest : public ApiClientTest {
protected:
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    LocaleState locale { localeDefaultsIn(defaults), [] { return QStringList { QStringLiteral("en-US") }; } };
    ManualClock clock;
    FakeConnectivity connectivity;
    AudioSettingsSyncService sync { client, defaults, locale, clock, connectivity };

    // A complete record as the server sends it, with nothing optional set.
    static UserSettings serverSettings()
    {
        UserSettings s;
        s.audio = { 1.0, 1.0, QStringLiteral("en-US-Neural2-C"), 0.8 };
        s.profile.nativeLanguage = QStringLiteral("zh");
        return s;
    }

    static QByteArray envelope(const UserSettings &settings, bool success = true)
    {
        return QJsonDocument(QJsonObject { { "success", success }, { "data", settings.toJson() } }).toJson();
    }

    static Response settingsResponse(const UserSettings &settings = serverSettings(), bool success = true)
    {
        return Response::json(200, envelope(settings, success));
    }

    // Every key of the settings file with its value.
    [[nodiscard]] QMap<QString, QVariant> snapshot() const
    {
        QMap<QString, QVariant> all;
        for (const QString &key : temp.reopen()->allKeys())
            all.insert(key, defaults.value(key));
        return all;
    }

    [[nodiscard]] static QJsonObject bodyOf(const LoopbackServer::Request &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }

    [[nodiscard]] QJsonValue storedJson(const QString &key) const
    {
        const QJsonDocument document = QJsonDocument::fromJson(defaults.string(key).value_or(QString()).toUtf8());
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
};

} // namespace lexo::test
