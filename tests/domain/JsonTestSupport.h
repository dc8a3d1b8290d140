#pragma once

#include "domain/JsonCoding.h"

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

template<typename T>
void expectJsonFailures(std::initializer_list<JsonFailure> failures)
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

}  // namespace lexo::test
