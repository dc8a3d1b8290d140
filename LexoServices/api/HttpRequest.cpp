/*
 * Finds headers by a linear scan that ignores case, so setting "accept" after "Accept" changes the
 * value but keeps the first spelling and its place in the list.
 */
#include "HttpRequest.h"

namespace lexo {

void HttpRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (Header &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    headers.append({ name, value });
}

std::optional<QByteArray> HttpRequest::header(const QByteArray &name) const
{
    for (const Header &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return std::nullopt;
}

} // namespace lexo
