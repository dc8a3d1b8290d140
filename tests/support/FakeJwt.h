#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace lexo::test {

// An unsigned JSON Web Token carrying `claims`, shaped as identity services issue them.
inline QString fakeJwt(const QJsonObject &claims)
{
    const auto encode = [](const QByteArray &bytes) {
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return QString::fromLatin1(encode(R"({"alg":"RS256","typ":"JWT"})") + '.'
        + encode(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + '.' + encode("signature"));
}

} // namespace lexo::test
