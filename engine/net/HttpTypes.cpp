/*
 * Gives errors a printable name and finds response headers by name, ignoring case.
 */
#include "engine/net/HttpTypes.h"

#include <algorithm>
#include <cctype>

namespace engine {

const char* HttpErrorName(HttpError error) {
    switch (error) {
    case HttpError::None:
        return "None";
    case HttpError::InvalidRequest:
        return "InvalidRequest";
    case HttpError::UnsupportedScheme:
        return "UnsupportedScheme";
    case HttpError::Resolve:
        return "Resolve";
    case HttpError::Connect:
        return "Connect";
    case HttpError::Tls:
        return "Tls";
    case HttpError::Timeout:
        return "Timeout";
    case HttpError::TooManyRedirects:
        return "TooManyRedirects";
    case HttpError::TooLarge:
        return "TooLarge";
    case HttpError::Status:
        return "Status";
    case HttpError::Transfer:
        return "Transfer";
    case HttpError::Decode:
        return "Decode";
    }
    // Reached for a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

std::string_view HttpResponse::Header(std::string_view name) const {
    auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   // The casts matter: tolower is undefined for negative values, which a plain
                   // char above 0x7F can be.
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    // Scans in arrival order, so a repeated name gives its first value. The view points into
    // headers and dies with the response or a change to them.
    for (const auto& h : headers)
        if (same(h.name, name)) return h.value;
    return {};
}

} // namespace engine
