/*
 * Converts profile settings to and from JSON; nativeLanguage must be present, while the other
 * three fields may be missing.
 */
#include "domain/ProfileSettings.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

namespace lexo {

ProfileSettings ProfileSettings::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // All four reads yield text and are matched by position, so the compiler would not catch two
    // optional ones in the wrong order.
    return {
        r.optional<QString>("avatarId"),
        r.required<QString>("nativeLanguage"),
        r.optional<QString>("nickname"),
        r.optional<QString>("uiLanguage"),
    };
}

QJsonObject ProfileSettings::toJson() const
{
    JsonWriter w;
    w.write("avatarId", avatarId);
    w.write("nativeLanguage", nativeLanguage);
    w.write("nickname", nickname);
    w.write("uiLanguage", uiLanguage);
    return w.take();
}

} // namespace lexo
