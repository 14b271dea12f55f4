// The saved store: kinds and defaults, reopening, pending changes, and values that survive a
// process killed right after (or during) its flushes.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/storage/KeyValueStore.h"

using engine::KeyValueStore;

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    std::filesystem::path file;
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        file = engine::Paths::DataDir() / "kv" / (std::string(info->name()) + ".sqlite");
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix, ignored);
    }
};

TEST_F(KeyValueStoreTest, KeepsEachKindAcrossReopenAndFallsBackOnAbsentOrOtherKind) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        store.SetInt("coins", -42);
        store.SetFloat("volume", 0.1f);
        store.SetString("name", "Zoë \"the hider\"\n");
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("coins", 7), -42);
    EXPECT_EQ(store.GetFloat("volume", 9.0f), 0.1f);
    EXPECT_EQ(store.GetString("name", "x"), "Zoë \"the hider\"\n");
    // Absent keys and keys of another kind give the fallback.
    EXPECT_EQ(store.GetInt("missing", 7), 7);
    EXPECT_EQ(store.GetInt("name", 7), 7);
    EXPECT_EQ(store.GetString("coins", "fallback"), "fallback");
    EXPECT_EQ(store.GetFloat("coins", 2.5f), 2.5f);
    EXPECT_TRUE(store.HasKey("coins"));
    EXPECT_FALSE(store.HasKey("missing"));
}

TEST_F(KeyValueStoreTest, SettingAnotherKindReplacesTheValue) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetInt("key", 3);
    store.SetString("key", "three");
    ASSERT_TRUE(store.Flush());
    store.Close();
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetString("key"), "three");
    EXPECT_EQ(store.GetInt("key", -1), -1);
}

TEST_F(KeyValueStoreTest, DeletesReachTheFileAtTheNextFlush) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("c", 3);
    ASSERT_TRUE(store.Flush());
    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    ASSERT_TRUE(store.Flush());
    store.Close();
    ASSERT_TRUE(store.Open(file));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("b"), 2);

    store.DeleteAll();
    store.SetInt("d", 4);  // a key set after DeleteAll survives it
    ASSERT_TRUE(store.Flush());
    store.Close();
    ASSERT_TRUE(store.Open(file));
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_EQ(store.GetInt("d"), 4);
}

TEST_F(KeyValueStoreTest, UnflushedChangesReachTheFileAtCleanClose) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        store.SetInt("IsSoundOn", 0);
        EXPECT_TRUE(store.HasPendingChanges());
    }  // the destructor is the clean quit
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("IsSoundOn", 1), 0);
}

TEST_F(KeyValueStoreTest, KeysAndValuesAreDataNeverSql) {
    const std::string hostile = "x'); DROP TABLE kv; --";
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        store.SetString(hostile, hostile);
        store.SetInt("after", 1);
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetString(hostile), hostile);
    EXPECT_EQ(store.GetInt("after"), 1);
}

TEST_F(KeyValueStoreTest, AFileThatIsNoStoreIsReportedAndValuesStayInMemory) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "this is not a database, just some text that is long enough to have a header......";
    engine::LogCapture capture;
    KeyValueStore store;
    EXPECT_FALSE(store.Open(file));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, file.string()));
    store.SetInt("coins", 5);
    EXPECT_EQ(store.GetInt("coins"), 5);
    EXPECT_FALSE(store.Flush());
}

[[noreturn]] void WaitToBeKilled() {
    for (;;) pause();
}

// Runs body in a forked child that reports progress through a pipe; returns the child's pid
// and the read end. Bodies end in WaitToBeKilled, so that no destructor (which would flush)
// ever runs in the child.
struct Child {
    pid_t pid = -1;
    int read = -1;
};

template <typename Body>
Child Fork(Body body) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        body(fds[1]);
        _exit(2);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

void Kill(const Child& child) {
    kill(child.pid, SIGKILL);
    int status = 0;
    waitpid(child.pid, &status, 0);
    close(child.read);
}

TEST_F(KeyValueStoreTest, FlushedValueSurvivesAProcessKilledRightAfterTheFlush) {
    Child child = Fork([&](int report) {
        KeyValueStore store;
        if (!store.Open(file)) _exit(1);
        store.SetString("com.zu..gamedata", "{\"Coin\":100}");
        store.SetInt("LevelIndex", 2);
        bool flushed = store.Flush();
        store.SetInt("LevelIndex", 3);  // not flushed: lost with the process
        char flag = flushed ? 'y' : 'n';
        if (write(report, &flag, 1) != 1) _exit(1);
        WaitToBeKilled();
    });
    ASSERT_GT(child.pid, 0);
    char flag = 0;
    ASSERT_EQ(read(child.read, &flag, 1), 1);
    ASSERT_EQ(flag, 'y');
    Kill(child);

    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetString("com.zu..gamedata"), "{\"Coin\":100}");
    EXPECT_EQ(store.GetInt("LevelIndex"), 2);
}

TEST_F(KeyValueStoreTest, KillDuringAStreamOfFlushesKeepsTheLastFlushedValue) {
    Child child = Fork([&](int report) {
        KeyValueStore store;
        if (!store.Open(file)) _exit(1);
        std::string padding(2000, 'p');  // several pages per write, so a kill can land mid-write
        for (int32_t i = 1;; ++i) {
            store.SetInt("counter", i);
            store.SetString("padding", padding + std::to_string(i));
            if (!store.Flush()) _exit(1);
            if (write(report, &i, sizeof i) != sizeof i) _exit(1);
        }
    });
    ASSERT_GT(child.pid, 0);
    int32_t last = 0, value = 0;
    while (last < 8 && read(child.read, &value, sizeof value) == sizeof value) last = value;
    Kill(child);  // kills it while it keeps flushing
    ASSERT_GE(last, 8);

    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    int32_t stored = store.GetInt("counter", -1);
    EXPECT_GE(stored, last) << "a value reported as flushed was lost";
    EXPECT_EQ(store.GetString("padding"), std::string(2000, 'p') + std::to_string(stored))
        << "the two keys of one flush must land together";
}

}  // namespace
