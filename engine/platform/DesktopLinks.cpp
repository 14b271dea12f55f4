#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/LinkService.h"

namespace engine {

bool DesktopLinks::OpenLink(std::string_view url) {
    if (!IsOpenableLink(url)) {
        Log::Warning("Links: refused a link that is not an http or https address");
        return false;
    }
    std::string link(url);
    if (!launch) {
        Log::Info("Links: would open {}", link);
        return true;
    }
    // SDL hands the address to the desktop's opener directly (no shell).
    if (SDL_OpenURL(link.c_str()) != 0) {
        Log::Warning("Links: {} cannot be opened: {}", link, SDL_GetError());
        return false;
    }
    Log::Info("Links: opened {}", link);
    return true;
}

}  // namespace engine
