#pragma once

#include "support/LoopbackServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace lexo::test {

// What one backend call must put on the wire: method, path as sent (still percent-encoded), the
// decoded query items and the JSON body compared parsed, or no body and no "Content-Type" at all.
struct WireRequest {
    QByteArray method;
    QByteArray path;
    QList<QPair<QString, QString>> query;
    std::optional<QJsonValue> body;
};

inline QJsonValue parsedBody(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return QJsonValue(QJsonValue::Undefined);
}

inline void expectWireRequest(const LoopbackServer::Request &actual, const WireRequest &expected)
{
    EXPECT_EQ(actual.method, expected.method);
    EXPECT_EQ(actual.path, expected.path);
    EXPECT_EQ(actual.query().queryItems(QUrl::FullyDecoded), expected.query)
        << "query: " << actual.rawQuery.toStdString();
    if (expected.query.isEmpty()) {
        EXPECT_FALSE(actual.target.contains('?')) << actual.target.toStdString();
    }
    if (expected.body) {
        EXPECT_EQ(actual.header("Content-Type"), "application/json");
        EXPECT_EQ(parsedBody(actual.body), *expected.body) << actual.body.toStdString();
    } else {
        EXPECT_TRUE(actual.body.isEmpty()) << actual.body.toStdString();
        EXPECT_FALSE(actual.hasHeader("Content-Type"));
    }
}

} // namespace lexo::test
