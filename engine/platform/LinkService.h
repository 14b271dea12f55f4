#pragma once
// Opening a link with the device (browser or store app). Only absolute http and https links
// with a host are accepted; nothing is ever passed to a shell.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// True for "http://host..." or "https://host..." (scheme in any case) of at most 2048
// characters with no space, control character, backslash, quote or backtick, and no
// credentials before the host ("https://user:pw@host"). The one test every link goes through.
bool IsOpenableLink(std::string_view url);

class LinkService {
public:
    virtual ~LinkService() = default;
    // Opens the link; false (logged) when it is refused by IsOpenableLink or cannot be opened.
    virtual bool OpenLink(std::string_view url) = 0;
};

// Desktop: SDL_OpenURL when launching is on (the window run), else the link is only logged.
class DesktopLinks final : public LinkService {
public:
    explicit DesktopLinks(bool launch_) : launch(launch_) {}
    bool OpenLink(std::string_view url) override;

private:
    bool launch;
};

// Test double: records the links it accepted, refusing the same links as the desktop one.
class ScriptedLinks final : public LinkService {
public:
    bool OpenLink(std::string_view url) override;
    std::vector<std::string> opened;
    int refused = 0;
};

}  // namespace engine
