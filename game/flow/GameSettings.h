#pragma once
// Settings of a run that are not player progress: the testing switch and the three links.
// Read from settings.json in the data folder when it exists (unknown keys ignored, bad fields
// reported with the file and the field, the rest kept); --for-testing turns the switch on too.
#include <filesystem>
#include <cstdint>
#include <string>

struct GameSettings {
    bool ForTesting = false;
    std::string StoreURL;         // empty: keep Constants::StoreURL()
    std::string AppURL;           // empty: keep Constants::AppURL
    std::string FacebookPageURL;  // empty: keep Constants::FacebookPageURL()
    // Not from the file: --level K. Above 0, the play scene plays this level number and moves
    // on from it (the saved progress is still kept up to date, but does not choose the level).
    int32_t StartLevel = 0;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("ForTesting", self.ForTesting);
        visit("StoreURL", self.StoreURL);
        visit("AppURL", self.AppURL);
        visit("FacebookPageURL", self.FacebookPageURL);
    }

    // The settings of this run, kept in the run's context (defaults until Load).
    static GameSettings& Current();
    // Reads the file (absent: defaults, no message) into Current() and copies the links that
    // are set, and pass IsAllowedLink, into Constants. Returns false when the file had errors.
    static bool Load(const std::filesystem::path& file);
    // Current() and the three links back to their start values (a fresh run of the program).
    static void Reset();
    // The same test as the engine's link service (engine::IsOpenableLink), so that a link this
    // file accepts is one the device will open.
    static bool IsAllowedLink(const std::string& link);
    // A larger settings.json is refused whole.
    static constexpr uintmax_t MaxFileBytes = 64 * 1024;
};
