#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace lexo {

class JsonWriter;

// The China edition's token pair as kept in the keychain between launches.
struct CnTokenSet {
    QString accessToken;
    QString refreshToken;
    double accessExpiresAt = 0; // Unix time in seconds
    std::optional<QString> phoneNumber; // as entered at login, unmasked; none for an anonymous set

    static constexpr double expiryLeeway = 60;

    // True while `unixTime` is strictly before the expiry less the leeway (false for a NaN expiry).
    [[nodiscard]] bool isAccessValid(double unixTime, double leeway) const;

    [[nodiscard]] static CnTokenSet fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const CnTokenSet &, const CnTokenSet &) = default;
};

} // namespace lexo
