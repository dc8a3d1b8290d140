#pragma once

#include "domain/core/TypeDisplayName.h"
#include "domain/json/JsonReader.h"

namespace lexo {

// The backend's success wrapper {"success", "data"} around most JSON answers. Both keys are required;
// "error", "message" and any other key are ignored. Callers read `data`; nobody branches on `success`.
template <typename T> struct ApiEnvelope {
    bool success = false;
    T data {};

    [[nodiscard]] static QString typeDisplayName()
    {
        return QString(u"ApiEnvelope<" % lexo::typeDisplayName<T>() % u'>');
    }

    [[nodiscard]] static ApiEnvelope fromJson(const QJsonValue &value)
    {
        const JsonReader reader(value);
        bool success = reader.required<bool>("success");
        return { success, reader.required<T>("data") };
    }

    friend bool operator==(const ApiEnvelope &, const ApiEnvelope &) = default;
};

} // namespace lexo
