#pragma once

#include "domain/json/JsonCoding.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace lexo::test {

// One row of a failure table: JSON text in, the exact decoding failure out.
struct JsonFailure {
    QByteArray json;
    JsonDecodingError::Kind kind;
    QString message;
    QString path;
};

template <typename T> void expectJsonFailures(std::initializer_list<JsonFailure> failures)
{
    for (const JsonFailure &f : failures) {
        SCOPED_TRACE(f.json.toStdString());
        try {
            (void)fromJsonData<T>(f.json);
            ADD_FAILURE() << "decoded without an error";
        } catch (const JsonDecodingError &error) {
            EXPECT_EQ(error.kind(), f.kind);
            EXPECT_EQ(error.message(), f.message);
            EXPECT_EQ(error.path(), f.path);
        }
    }
}

// Parses a JSON object literal written in a test.
inline QJsonObject jsonObject(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// A JSON object literal with more members appended as raw JSON text: withFields(R"({"a":1})", R"("b":2)").
inline QByteArray withFields(const QByteArray &json, const char *extra)
{
    QByteArray text(json);
    text.chop(1);
    return QByteArray(text + ',' + extra + '}');
}

// A JSON object literal with one key set to a value, or removed when the value is undefined. A dotted
// path ("learning.chatBilingualLevel") edits one level down.
inline QByteArray editedJson(const QByteArray &json, const char *path, const QJsonValue &value = QJsonValue::Undefined)
{
    const auto edit = [&value](QJsonObject &object, const QString &key) {
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
    };
    QJsonObject root = jsonObject(json);
    const QStringList parts = QString::fromLatin1(path).split(u'.');
    if (parts.size() == 1) {
        edit(root, parts[0]);
    } else {
        QJsonObject section = root.value(parts[0]).toObject();
        edit(section, parts[1]);
        root.insert(parts[0], section);
    }
    return QJsonDocument(root).toJson();
}

} // namespace lexo::test
