/*
 * Exercises numbered file generations on a real disk, first by calling the rotation directly, then
 * through the event file and the log, which rotate by themselves when a file is full. Each test
 * works in a temporary folder that its fixture makes and removes, and judges the outcome by the
 * sorted file names, the sizes and the text left there. The writers are closed before their files
 * are read: the event file by leaving its scope, the log by an explicit call.
 */
#include "engine/core/FileRotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/EventLogFile.h"

namespace {

namespace fs = std::filesystem;

class FileRotationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("hidehunt-rotation-" + std::to_string(std::random_device()()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Read(const fs::path& path) {
        // A file that cannot be opened reads as an empty string and raises no error here.
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Replaces what the file held. The stream is a temporary, so it is flushed and closed at the
    // end of the statement, before a rotation moves the file.
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    // The files of the folder, by name.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted to be comparable
        // with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
};

TEST_F(FileRotationTest, GenerationsMoveUpAndTheOldestGoes) {
    const fs::path log = dir / "events.jsonl";
    // Generation 0 is the file itself; a higher number goes in front of the extension.
    EXPECT_EQ(engine::FileRotation::Generation(log, 0), log);
    EXPECT_EQ(engine::FileRotation::Generation(log, 2), dir / "events.2.jsonl");
    // With two generations kept, run 3 leaves .1 = run 3 and .2 = run 2. Run 4 then pushes run 3
    // to .2, takes .1, and run 2 is gone.
    for (const char* run : {"run 1", "run 2", "run 3", "run 4"}) {
        Write(log, run);
        ASSERT_TRUE(engine::FileRotation::Rotate(log, 2));
    }
    // The current file is missing because the last step was a rotation and nothing has been
    // written since.
    EXPECT_EQ(Names(), (std::vector<std::string>{"events.1.jsonl", "events.2.jsonl"}));
    EXPECT_EQ(Read(dir / "events.1.jsonl"), "run 4");
    EXPECT_EQ(Read(dir / "events.2.jsonl"), "run 3");
}

TEST_F(FileRotationTest, OnlyAFullFileRotates) {
    const fs::path log = dir / "hidehunt.log";
    EXPECT_FALSE(engine::FileRotation::RotateIfAtLeast(log, 10, 3));  // no file yet
    // Five bytes are under the limit of 10 and stay; the 17 bytes written next go over it.
    Write(log, "short");
    EXPECT_FALSE(engine::FileRotation::RotateIfAtLeast(log, 10, 3));
    Write(log, "long enough to go");
    EXPECT_TRUE(engine::FileRotation::RotateIfAtLeast(log, 10, 3));
    EXPECT_EQ(Names(), (std::vector<std::string>{"hidehunt.1.log"}));
}

// Many events over many runs: the files stay within their cap, the newest event is in the
// current file, and no more than the kept generations remain.
TEST_F(FileRotationTest, EventFilesStayCappedAcrossRuns) {
    const fs::path path = dir / "analytics.jsonl";
    constexpr std::uintmax_t cap = 600;
    for (int run = 0; run < 4; ++run) {
        // A new writer for each run, destroyed at its end, so the cap must also count what earlier
        // runs left in the file.
        engine::EventLogFile events(path, cap, 2);
        for (int i = 0; i < 10; ++i) events.Append("level_complete", {{"run", run}, {"event", i}});
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"analytics.1.jsonl", "analytics.2.jsonl", "analytics.jsonl"}));
    // No file may pass the cap even by its last line, so a writer has to rotate before the line
    // that would not fit.
    for (const std::string& name : Names()) EXPECT_LE(fs::file_size(dir / name), cap) << name;
    const std::string current = Read(path);
    // Matches the exact text, so it also relies on the fields being written in the order given and
    // without spaces.
    EXPECT_NE(current.find(R"("run":3,"event":9)"), std::string::npos) << current;
    // Whole lines only: every file ends with a line break and starts a JSON object.
    for (const std::string& name : Names()) {
        const std::string text = Read(dir / name);
        ASSERT_FALSE(text.empty()) << name;
        EXPECT_EQ(text.front(), '{') << name;
        EXPECT_EQ(text.back(), '\n') << name;
    }
}

TEST_F(FileRotationTest, TheLogFileStaysCapped) {
    const fs::path path = dir / "hidehunt.log";
    engine::Log::OpenFile(path.string(), 400, 2);
    // Each message has at least 28 characters, so 60 of them are over 1680 bytes. Three files of
    // 400 hold 1200, so the oldest entries must have been dropped.
    for (int i = 0; i < 60; ++i) engine::Log::Info("entry number {} of a long run", i);
    // Has to come before the sizes and the text are read, so that nothing is still waiting in a
    // buffer.
    engine::Log::CloseFile();
    EXPECT_EQ(Names(), (std::vector<std::string>{"hidehunt.1.log", "hidehunt.2.log", "hidehunt.log"}));
    for (const std::string& name : Names()) EXPECT_LE(fs::file_size(dir / name), 400u) << name;
    EXPECT_NE(Read(path).find("entry number 59 of a long run"), std::string::npos);
}

}  // namespace
