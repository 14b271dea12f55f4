// The small settings files of the data folder: settings.json (the testing switch and links),
// platform.json (the ads key and the desktop services) and the remote configuration. Never a
// crash; the ads key in a platform file never reaches the log, whatever else the text holds.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/DesktopRemoteConfig.h"
#include "engine/platform/LinkService.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/platform/WorkerThread.h"
#include "game/core/Constants.h"
#include "game/flow/GameSettings.h"

namespace {

std::filesystem::path Scratch() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("hidehunt-settings-fuzz-" + std::to_string(::getpid()) + ".json");
    return file;
}

constexpr std::string_view Key = "FUZZ-SDK-KEY-7f3a";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream(Scratch(), std::ios::binary | std::ios::trunc) << text;
        GameSettings::Current() = GameSettings{};
        (void)GameSettings::Load(Scratch());
        // Every link taken from the file is one the device would open.
        for (const std::string* link : {&Constants::StoreURL(), &Constants::AppURL(), &Constants::FacebookPageURL()})
            if (!engine::IsOpenableLink(*link)) std::abort();
    }
    {
        static engine::WorkerThread worker;
        engine::DesktopRemoteConfig config(Scratch(), worker);
        std::promise<void> fetched;
        config.FetchAsync(std::chrono::seconds(0), [&](engine::FetchTaskStatus) { fetched.set_value(); });
        fetched.get_future().wait();
        std::promise<void> activated;
        config.FetchAndActivateAsync([&](bool) { activated.set_value(); });
        activated.get_future().wait();
        (void)config.GetValue("inter_ads_interval");
    }
    {
        // The input with the key spliced in as the ads key's text: no message may quote it.
        engine::LogCapture log;
        const size_t cut = text.empty() ? 0 : static_cast<unsigned char>(text[0]) % (text.size() + 1);
        const std::string withKey =
            text.substr(0, cut) + "{\"ads\":{\"sdkKey\":\"" + std::string(Key) + "\"" + text.substr(cut);
        (void)engine::ParsePlatformSettings(withKey, "platform.json");
        (void)engine::ParsePlatformSettings(text, "platform.json");
        for (const auto& entry : log.Entries())
            if (entry.message.find(Key) != std::string::npos) std::abort();
    }
    return 0;
}
