// The log file: a symbolic link in its place is not followed (it would write wherever it points).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace {

TEST(LogTest, ALinkInPlaceOfTheLogFileIsNotFollowed) {
    const auto folder = engine::Paths::DataDir() / "log-link-test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto target = folder / "someone-elses-file";
    std::ofstream(target) << "theirs\n";
    std::filesystem::create_symlink(target, folder / "hidehunt.log");
    engine::LogCapture capture;
    engine::Log::OpenFile((folder / "hidehunt.log").string());
    engine::Log::Warning("a line that must not reach the other file");
    engine::Log::CloseFile();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "is a symbolic link"));
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "theirs\n");
    std::filesystem::remove_all(folder);
}

}  // namespace
