/*
 * Pairs each HTTP method with its verb text in a compile-time table; delete_ carries an underscore
 * because delete is a C++ keyword, while its text stays DELETE.
 */
#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// The method text put on a request.
enum class HTTPMethod { get, post, put, patch, delete_ };

template <> struct RawEnum<HTTPMethod> {
    static constexpr std::u16string_view name = u"HTTPMethod";
    static constexpr std::pair<HTTPMethod, std::u16string_view> cases[] = {
        { HTTPMethod::get, u"GET" },
        { HTTPMethod::post, u"POST" },
        { HTTPMethod::put, u"PUT" },
        { HTTPMethod::patch, u"PATCH" },
        { HTTPMethod::delete_, u"DELETE" },
    };
};

} // namespace lexo
