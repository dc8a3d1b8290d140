/*
 * Converts a proficiency document between JSON and a map of records. Reading checks the outer
 * object first and then hands each item to the record's own fromJson. Writing has two forms with
 * the same fields: a QJsonObject tree, and text appended directly to a byte array without building
 * that tree.
 */
#pragma once

#include "domain/json/JsonDecodingError.h"
#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <string_view>

namespace lexo {

// The top-level object of a proficiency file: "version" (always written as 1; any integer is read) and
// "items", one record per practice item id. One record that does not decode rejects the whole file.
template <class Record> struct ProficiencyStoreFile {
    static constexpr std::u16string_view typeName = u"StoreFile";

    qint64 version = 1;
    QMap<QString, Record> items;

    [[nodiscard]] static ProficiencyStoreFile fromJson(const QJsonValue &value)
    {
        const JsonReader r(value);
        ProficiencyStoreFile file;
        file.version = r.required<qint64>("version");
        const QJsonValue itemsValue = r.required<QJsonValue>("items");
        QJsonObject items;
        try {
            // Works on the bare value, which no longer knows its key, so the handler adds "items"
            // to the error.
            items = json::decodeObject(itemsValue);
        } catch (JsonDecodingError &error) {
            error.prependKey("items");
            throw;
        }
        for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
            try {
                file.items.insert(it.key(), Record::fromJson(it.value()));
            } catch (JsonDecodingError &error) {
                // Keys are prepended from the inside out: a failure at "updatedAt" in record "a"
                // ends up as items, a, updatedAt.
                error.prependKey(it.key());
                error.prependKey("items");
                throw;
            }
        }
        return file;
    }

    [[nodiscard]] QJsonObject toJson() const
    {
        QJsonObject itemsObject;
        for (auto it = items.constBegin(); it != items.constEnd(); ++it)
            itemsObject.insert(it.key(), it.value().toJson());
        return QJsonObject { { QStringLiteral("version"), version }, { QStringLiteral("items"), itemsObject } };
    }

    // Compact, straight to text.
    void appendJson(QByteArray &out) const
    {
        out.append("{\"version\":");
        json::appendInteger(out, version);
        out.append(",\"items\":{");
        // Puts a comma before each entry but the first. An empty map gives
        // {"version":1,"items":{}} for version 1.
        bool first = true;
        for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
            if (!first)
                out.append(',');
            first = false;
            json::appendString(out, it.key());
            out.append(':');
            json::append(out, it.value());
        }
        out.append("}}");
    }

    // Compares the version and the items, so Record needs its own operator== wherever this is
    // used.
    friend bool operator==(const ProficiencyStoreFile &, const ProficiencyStoreFile &) = default;
};

} // namespace lexo
