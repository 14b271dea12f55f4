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

#include <sqlite3.h>

using engine::KeyValueStore;

namespace {

// Gives every test a database path of its own, named after the running test, and clears what an
// earlier run left there. The store itself is made in the test body, because most tests are about
// when it is opened, closed or killed.
class KeyValueStoreTest : public ::testing::Test {
protected:
    std::filesystem::path file;
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        file = engine::Paths::DataDir() / "kv" / (std::string(info->name()) + ".sqlite");
        std::error_code ignored;
        // SQLite can keep recent changes in "-wal" and its index in "-shm" beside the database, so
        // removing only the main file could leave old state behind. The error_code overload keeps
        // a missing file from throwing.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix, ignored);
    }
};

TEST_F(KeyValueStoreTest, KeepsEachKindAcrossReopenAndFallsBackOnAbsentOrOtherKind) {
    {
        // The first store lives in its own scope, so it is closed before the second one opens the
        // file and the values must come from disk.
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
    // The fallback differs from the stored value in each of these checks, so a lost key cannot
    // pass unnoticed. The float is compared exactly, since it must not change on its way through
    // the file.
    EXPECT_EQ(store.GetFloat("volume", 9.0f), 0.1f);
    EXPECT_EQ(store.GetString("name", "x"), "Zoë \"the hider\"\n");
    // Absent keys and keys of another kind give the fallback.
    EXPECT_EQ(store.GetInt("missing", 7), 7);
    // Kinds are not converted. "name" holds a string and "coins" an integer, so asking for another
    // kind gives the fallback, even for an integer asked for as a float.
    EXPECT_EQ(store.GetInt("name", 7), 7);
    EXPECT_EQ(store.GetString("coins", "fallback"), "fallback");
    EXPECT_EQ(store.GetFloat("coins", 2.5f), 2.5f);
    EXPECT_TRUE(store.HasKey("coins"));
    EXPECT_FALSE(store.HasKey("missing"));
}

// A key has one value of one kind. After the reopen the integer 3 must be gone, not kept beside
// the string, hence the fallback -1.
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
    // A delete is visible in memory at once; only the file waits for the flush. Closing and
    // reopening below then checks the file itself.
    EXPECT_FALSE(store.HasKey("a"));
    ASSERT_TRUE(store.Flush());
    store.Close();
    ASSERT_TRUE(store.Open(file));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("b"), 2);

    // The order matters: DeleteAll drops b and c, which are in the file, and the later SetInt must
    // not be swept away with them when both reach the file in one flush.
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
    // The fallback is 1, so a 0 can only have come from the file.
    EXPECT_EQ(store.GetInt("IsSoundOn", 1), 0);
}

// The text closes a quoted SQL string and adds a statement that drops a table. It is used both as
// key and as value and must come back unchanged, and the second key shows that the table still
// takes records.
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

// Reads the whole file in binary mode, so that two files can be compared byte for byte.
std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A store of `count` keys "key<i>" holding "value<i>" padded to 120 bytes, closed (so that the
// journal is folded into the file).
void MakeStore(const std::filesystem::path& file, int count) {
    KeyValueStore store;
    // An ASSERT leaves only this helper, and works only in a function that returns void. A failure
    // here marks the test as failed, but the caller carries on.
    ASSERT_TRUE(store.Open(file));
    for (int i = 0; i < count; ++i) store.SetString("key" + std::to_string(i), "value" + std::to_string(i) + std::string(114, '.'));
    store.SetInt("coins", 320);
    ASSERT_TRUE(store.Flush());
    store.Close();
}

// Damage that SQLite may still open: the file is kept aside byte for byte, every record that
// still reads (and reads right) is salvaged into a fresh file, the log says so, and the store
// saves again.
TEST_F(KeyValueStoreTest, ADamagedFileIsKeptAsideAndWhatStillReadsIsSalvaged) {
    // A kind of damage, the function that applies it to a closed database, and whether at least
    // one of the numbered keys must survive it.
    struct Case {
        const char* name;
        void (*spoil)(const std::filesystem::path&);
        bool someSalvaged;
    };
    const Case cases[] = {
        {"random bytes",
         [](const std::filesystem::path& f) {
             std::ofstream(f, std::ios::binary | std::ios::trunc) << "this is not a database, just some text that is long enough to have a header......";
         },
         false},
        {"cut in half",
         [](const std::filesystem::path& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2); }, true},
        {"a page overwritten",
         [](const std::filesystem::path& f) {
             // Opening for both input and output keeps the existing contents; output alone would
             // truncate the file.
             std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
             // The integer division rounds the middle of the file down to a multiple of 4096. For
             // a file of 53248 bytes, half is 26624, which holds 6 whole pages, so writing starts
             // at 24576.
             io.seekp(static_cast<std::streamoff>(std::filesystem::file_size(f) / 2 / 4096 * 4096));  // a whole page
             io << std::string(4096, '\x5a');
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // All the cases share one path, so each first removes every file whose name begins with
        // the database's name. That includes the copy kept aside by the case before.
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ignored))
            if (entry.path().filename().string().starts_with(file.filename().string()))
                std::filesystem::remove(entry.path(), ignored);
        MakeStore(file, 300);
        c.spoil(file);
        // The bytes are taken before Open, because Open moves on to a fresh file at the same path.
        const std::string damaged = Bytes(file);
        // The capture has to exist before Open, which is where the damage is logged.
        engine::LogCapture capture;
        KeyValueStore store;
        EXPECT_TRUE(store.Open(file));
        EXPECT_TRUE(store.CanSave());
        ASSERT_FALSE(store.DamagedCopy().empty());
        EXPECT_EQ(Bytes(store.DamagedCopy()), damaged) << "the damaged file is kept as it was";
        EXPECT_NE(store.DamagedCopy().filename().string().find("store.sqlite") == std::string::npos
                      ? store.DamagedCopy().string().find(".damaged-")
                      : 0,
                  std::string::npos);
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "is damaged"));
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, store.DamagedCopy().string()));
        int salvaged = 0;
        for (int i = 0; i < 300; ++i) {
            std::string key = "key" + std::to_string(i);
            // A lost key is allowed, but a key that is present must hold its exact value; salvage
            // may not return half a record.
            if (!store.HasKey(key)) continue;
            ++salvaged;
            EXPECT_EQ(store.GetString(key), "value" + std::to_string(i) + std::string(114, '.')) << key;
        }
        // The integer "coins" is a record as well, so it is added to the numbered keys before
        // comparing with the store's own count.
        EXPECT_EQ(salvaged + (store.HasKey("coins") ? 1 : 0), store.SalvagedCount());
        if (c.someSalvaged) EXPECT_GT(salvaged, 0);
        // The fresh file holds the salvage and takes new values.
        store.SetInt("after", 1);
        EXPECT_TRUE(store.Flush());
        store.Close();
        // A second store reads the fresh file from disk, which shows that the repair was saved and
        // that the damage is not reported again.
        KeyValueStore again;
        ASSERT_TRUE(again.Open(file));
        EXPECT_TRUE(again.DamagedCopy().empty()) << "the fresh file is sound";
        EXPECT_EQ(again.GetInt("after"), 1);
        EXPECT_EQ(again.HasKey("key0"), store.HasKey("key0"));
    }
}

// A file that cannot be used at all: the store keeps values in memory, says it cannot save, and
// tries the file again at every flush.
TEST_F(KeyValueStoreTest, AFileThatCannotBeUsedIsRetriedAtEveryFlush) {
    std::filesystem::create_directories(file);  // a folder where the file should be
    engine::LogCapture capture;
    KeyValueStore store;
    EXPECT_FALSE(store.Open(file));
    EXPECT_FALSE(store.CanSave());
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, file.string()));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "progress cannot be saved"));
    // With no usable file the store still answers from memory, so the game can go on while nothing
    // is saved.
    store.SetInt("coins", 5);
    EXPECT_EQ(store.GetInt("coins"), 5);
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0) << "the same failure is logged once";
    // This removes the empty folder, which clears the way. The next Flush opens the file again by
    // itself and writes the value set while saving was impossible; no new call to Open is needed.
    std::filesystem::remove(file);
    EXPECT_TRUE(store.Flush()) << "the file can be made now";
    EXPECT_TRUE(store.CanSave());
    store.Close();
    KeyValueStore again;
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.GetInt("coins"), 5);
}

TEST_F(KeyValueStoreTest, AStoreLockedByAnotherProgramIsNeverOverwrittenByARunThatCouldNotReadIt) {
    MakeStore(file, 3);  // coins 320
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // In SQLite's WAL mode BEGIN EXCLUSIVE alone still lets other connections read. Setting the
    // locking mode first keeps them out entirely, so the store below cannot read the file.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    KeyValueStore store;
    EXPECT_FALSE(store.Open(file));
    store.SetInt("coins", 100);  // a run from zero
    EXPECT_FALSE(store.Flush());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The lock is gone by now, yet the flush must still fail. Writing coins 100 would replace the
    // stored 320, which this store never loaded.
    EXPECT_FALSE(store.Flush()) << "the file holds progress this run never read";
    store.Close();
    KeyValueStore again;
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.GetInt("coins"), 320);
}

TEST_F(KeyValueStoreTest, ASymbolicLinkInPlaceOfTheFileIsNotFollowed) {
    std::filesystem::create_directories(file.parent_path());
    const std::filesystem::path target = file.string() + ".target";
    // A known text in the link's target: if Open or Flush went through the link, the comparison
    // below would show it.
    std::ofstream(target) << "someone else's file";
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::filesystem::create_symlink(target, file);
    KeyValueStore store;
    EXPECT_FALSE(store.Open(file));
    store.SetInt("coins", 5);
    EXPECT_FALSE(store.Flush());
    store.Close();
    EXPECT_EQ(Bytes(target), "someone else's file");
    // Removing a symbolic link removes the link and not what it points to, so the target needs its
    // own call.
    std::filesystem::remove(file, ignored);
    std::filesystem::remove(target, ignored);
}

// pause returns once a signal handler has run, so it is repeated; only a signal that ends the
// process gets out of here.
[[noreturn]] void WaitToBeKilled() {
    for (;;) pause();
}

// Runs body in a forked child that reports progress through a pipe; returns the child's pid
// and the read end. Bodies end in WaitToBeKilled, so that no destructor (which would flush)
// ever runs in the child.
struct Child {
    // Stays -1 when the pipe or the fork failed. Callers must check for a positive value before
    // going on.
    pid_t pid = -1;
    int read = -1;
};

// The body receives the write end of the pipe and runs on the child's copy of memory, so nothing
// it changes is seen by the parent. The pipe is the only way back.
template <typename Body>
Child Fork(Body body) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        body(fds[1]);
        // Reached only if the body returns. _exit ends the child without running the exit handlers
        // or the rest of the test program it inherited.
        _exit(2);
    }
    // While the parent holds a write end, its read would never see the end of the pipe. Closing it
    // turns the early death of the child into a short read, and so into a failed check.
    close(fds[1]);
    return {pid, fds[0]};
}

// Needs a real pid, since kill with -1 would signal every process it may reach. Waiting for the
// child ensures that it has stopped writing before the test opens the same file.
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
    // Blocks until the child has flushed and set the later value, so the kill cannot come too
    // early.
    ASSERT_EQ(read(child.read, &flag, 1), 1);
    ASSERT_EQ(flag, 'y');
    Kill(child);

    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetString("com.zu..gamedata"), "{\"Coin\":100}");
    // Must be the flushed 2, neither the later 3 nor a missing key.
    EXPECT_EQ(store.GetInt("LevelIndex"), 2);
}

TEST_F(KeyValueStoreTest, KillDuringAStreamOfFlushesKeepsTheLastFlushedValue) {
    Child child = Fork([&](int report) {
        KeyValueStore store;
        if (!store.Open(file)) _exit(1);
        std::string padding(2000, 'p');  // several pages per write, so a kill can land mid-write
        // Has no end of its own: the child keeps flushing until it is killed, or leaves with an
        // error.
        for (int32_t i = 1;; ++i) {
            store.SetInt("counter", i);
            // The padding ends with the same number as the counter, so the two can be matched
            // afterwards. If one flush wrote 12 and the next was cut off, both keys must still say
            // 12.
            store.SetString("padding", padding + std::to_string(i));
            if (!store.Flush()) _exit(1);
            // The number is sent only after its flush has returned, so whatever the parent reads
            // is already promised to be in the file.
            if (write(report, &i, sizeof i) != sizeof i) _exit(1);
        }
    });
    ASSERT_GT(child.pid, 0);
    // The last number received is a lower bound. The parent stops reading at 8, but the child may
    // have flushed more by the time the kill arrives, which is why the stored counter may be
    // higher than last but not lower.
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
