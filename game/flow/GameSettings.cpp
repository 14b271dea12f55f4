/*
 * Loads the run's settings file and hands its links to Constants. Both the settings and the links
 * live in the run's context, so Reset has to put back the two together. Load works on a copy and
 * stores it at the end, after the links have been checked.
 */
#include "game/flow/GameSettings.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/platform/LinkService.h"
#include "engine/storage/Json.h"
#include "game/core/Constants.h"

GameSettings& GameSettings::Current() { return engine::RunState::Get<GameSettings>(); }

void GameSettings::Reset() {
    Current() = GameSettings{};
    engine::RunState::Get<Constants::Links>() = Constants::Links{};
}

bool GameSettings::IsAllowedLink(const std::string& link) { return engine::IsOpenableLink(link); }

bool GameSettings::Load(const std::filesystem::path& file) {
    std::error_code error;
    // A missing file counts as success and leaves the current settings as they are.
    if (!std::filesystem::exists(file, error)) return true;
    // As small as the other settings files allow: this one is only a switch and three links.
    if (auto size = std::filesystem::file_size(file, error); !error && size > MaxFileBytes) {
        engine::Log::Error("settings {}: {} bytes are more than the {} a settings file may hold; the defaults are kept",
                           file.string(), size, MaxFileBytes);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Starting from the current values keeps whatever the file does not mention, StartLevel
    // included, since Fields does not visit it.
    GameSettings read = Current();
    engine::Json::ReadResult result = engine::Json::ReadPartial(text.str(), read);
    for (const std::string& problem : result.errors)
        engine::Log::Error("settings {}: {}", file.string(), problem);
    // An empty link leaves the one in Constants alone. A refused link is cleared in the copy as
    // well, so Current() never receives it from here.
    auto takeLink = [&](std::string& link, std::string& target, const char* field) {
        if (link.empty()) return;
        if (!IsAllowedLink(link)) {
            engine::Log::Error("settings {}: {}: \"{}\" is not an http(s) link; kept the default", file.string(), field,
                               link);
            link.clear();
            return;
        }
        target = link;
    };
    takeLink(read.StoreURL, Constants::StoreURL(), "StoreURL");
    takeLink(read.AppURL, Constants::AppURL(), "AppURL");
    takeLink(read.FacebookPageURL, Constants::FacebookPageURL(), "FacebookPageURL");
    Current() = read;
    // The fields that could be read have been applied by now, even when this returns false.
    return result.Ok();
}
