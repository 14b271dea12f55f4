#include "engine/platform/LinkService.h"

#include <cctype>

#include "engine/core/Log.h"

namespace engine {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool IsOpenableLink(std::string_view url) {
    if (url.empty() || url.size() > 2048) return false;
    size_t rest;
    if (StartsWithNoCase(url, "https://")) rest = 8;
    else if (StartsWithNoCase(url, "http://")) rest = 7;
    else return false;
    // Quotes and backticks never belong in a link handed to the device.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F || c == '\\' || c == '"' || c == '\'' || c == '`') return false;
    // A host must follow: not empty, not starting with a path, query or fragment.
    if (rest >= url.size()) return false;
    char first = url[rest];
    if (first == '/' || first == '?' || first == '#' || first == '@' || first == ':') return false;
    // No credentials: an "@" before the path means "user[:password]@host".
    std::string_view authority = url.substr(rest, url.find_first_of("/?#", rest) - rest);
    return authority.find('@') == std::string_view::npos;
}

bool ScriptedLinks::OpenLink(std::string_view url) {
    if (!IsOpenableLink(url)) {
        ++refused;
        return false;
    }
    opened.emplace_back(url);
    return true;
}

}  // namespace engine
