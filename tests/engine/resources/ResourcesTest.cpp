// Resource paths: folder mappings, loading, and every way out of the assets folder refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/resources/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The folders come first because an ofstream does not create them. The temporary stream closes at
// the end of the statement, so the text is written out before the function returns.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A scratch tree: <tmp>/assets (the assets folder) beside <tmp>/outside (a file to protect).
class ResourcesTest : public ::testing::Test {
protected:
    // The random number keeps runs at the same time out of each other's tree. The assets folder
    // and the mappings are shared by the whole process, so the old folder is remembered before it
    // is replaced and mappings left by other tests are dropped.
    void SetUp() override {
        std::random_device device;
        base = fs::temp_directory_path() / ("hidehunt-resources-" + std::to_string(device()));
        assets = base / "assets";
        Write(assets / "levels" / "Level_7.json", R"({"level":7})");
        Write(assets / "audio" / "coin.wav", "RIFF");
        Write(base / "outside" / "secret.json", "secret");
        previousAssets = Paths::AssetsDir();
        Paths::SetAssetsDir(assets);
        Resources::ClearFolderMappings();
    }
    void TearDown() override {
        Paths::SetAssetsDir(previousAssets);
        Resources::ClearFolderMappings();
        // With an error code remove_all reports a failure instead of throwing, so a leftover
        // scratch tree does not fail the test.
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }
    fs::path base, assets, previousAssets;
};

TEST_F(ResourcesTest, MappedFolderLeadsToTheAssetFile) {
    ASSERT_TRUE(Resources::MapFolder("StageLevel", "levels"));
    auto file = Resources::Resolve("StageLevel/Level_7", ".json");
    ASSERT_TRUE(file);
    // Resolve returns a path with links resolved, and the temp folder may itself lie behind a
    // link, so the expected path is brought to the same form.
    EXPECT_EQ(*file, fs::weakly_canonical(assets / "levels" / "Level_7.json"));
    EXPECT_EQ(Resources::LoadText("StageLevel/Level_7", ".json"),
              std::optional<std::string>(R"({"level":7})"));
    EXPECT_TRUE(Resources::Exists("audio/coin", ".wav"));
    EXPECT_FALSE(Resources::Exists("StageLevel/Level_99", ".json"));
}

// A well-formed path with no file behind it logs an error, whereas a refused path logs a warning.
TEST_F(ResourcesTest, AMissingFileIsAnErrorEntryAndNoValue) {
    LogCapture capture;
    EXPECT_FALSE(Resources::LoadText("levels/Level_99", ".json"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Level_99"));
}

TEST_F(ResourcesTest, PathsThatCouldLeaveTheAssetsFolderAreRefusedAndLogged) {
    // The mapping has to exist so that the StageLevel entry below tries to climb out through a
    // real mapped folder.
    Resources::MapFolder("StageLevel", "levels");
    // Some entries, such as the one with a double slash, would stay inside the folder and are
    // refused for their form alone. The entry with a NUL needs its length of 19 (14 + 1 + 4), or
    // the string would end at the NUL and become the valid levels/Level_7.
    const std::string refused[] = {
        "",
        "/etc/passwd",
        "../outside/secret",
        "levels/../../outside/secret",
        "StageLevel/../../outside/secret",
        "levels/./Level_7",
        "levels//Level_7",
        "levels/",
        "..",
        "levels\\..\\..\\outside\\secret",
        std::string("levels/Level_7\0../x", 19),
        "levels/Level\n_7",
    };
    for (const std::string& path : refused) {
        // A fresh capture for each path, so that a warning from an earlier one cannot satisfy the
        // check.
        LogCapture capture;
        EXPECT_FALSE(Resources::Resolve(path, ".json")) << path;
        EXPECT_FALSE(Resources::LoadText(path, ".json")) << path;
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "resource path refused")) << path;
    }
    LogCapture capture;
    // The extension is part of the final path, so it must pass the same check as the name.
    EXPECT_FALSE(Resources::Resolve("levels/Level_7", "/../../outside/secret.json"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "resource path refused"));
}

TEST_F(ResourcesTest, SymbolicLinksThatPointOutAreRefusedAndThoseThatStayInAreFollowed) {
    fs::create_symlink(base / "outside" / "secret.json", assets / "levels" / "Leak.json");
    fs::create_directory_symlink(base / "outside", assets / "escape");
    fs::create_symlink(assets / "levels" / "Level_7.json", assets / "levels" / "Alias.json");
    LogCapture capture;
    EXPECT_FALSE(Resources::LoadText("levels/Leak", ".json"));
    EXPECT_FALSE(Resources::LoadText("escape/secret", ".json"));
    EXPECT_FALSE(Resources::Exists("escape/secret", ".json"));
    // One warning for each refused call: two loads and one existence check. Alias is loaded
    // afterwards and points to a file inside the folder.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "outside the assets folder"));
    EXPECT_EQ(Resources::LoadText("levels/Alias", ".json"), std::optional<std::string>(R"({"level":7})"));
}

TEST_F(ResourcesTest, MappingsMustBePlainNames) {
    LogCapture capture;
    EXPECT_FALSE(Resources::MapFolder("..", "levels"));
    EXPECT_FALSE(Resources::MapFolder("StageLevel", "../outside"));
    EXPECT_FALSE(Resources::MapFolder("StageLevel", "/tmp"));
    EXPECT_FALSE(Resources::MapFolder("Stage/Level", "levels"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 4);
    // Had the mapping to ../outside been stored, this name would lead to the file written there by
    // SetUp.
    EXPECT_FALSE(Resources::Exists("StageLevel/secret", ".json")) << "no mapping was made";
}

TEST_F(ResourcesTest, AnAssetsFolderGivenWithATrailingSlashStillWorks) {
    // In std::filesystem a trailing slash adds an empty last element, so this path does not
    // compare equal to the same folder without it.
    Paths::SetAssetsDir(assets.string() + "/");
    EXPECT_TRUE(Resources::LoadText("levels/Level_7", ".json"));
}

}  // namespace
