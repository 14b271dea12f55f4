// One game per data folder: a second holder is refused and told who holds it; a killed
// holder leaves no stale lock behind.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Paths.h"
#include "engine/storage/DataFolderLock.h"

namespace {

// A forked child takes the lock and reports one byte through a pipe, so the parent tries the
// folder only once the child holds it. The parent then kills the child and retries with the same
// lock object.
TEST(DataFolderLockTest, ASecondHolderIsRefusedUntilTheFirstIsGoneEvenWhenKilled) {
    const auto folder = engine::Paths::DataDir() / "lock-test";
    std::filesystem::remove_all(folder);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        engine::DataFolderLock lock;
        char flag = lock.Acquire(folder) ? 'y' : 'n';
        if (write(ready[1], &flag, 1) != 1) _exit(1);
        for (;;) pause();  // killed while holding it: no destructor runs
    }
    // With its own write end closed, the parent's read returns 0 if the child dies early instead
    // of blocking.
    close(ready[1]);
    char flag = 0;
    ASSERT_EQ(read(ready[0], &flag, 1), 1);
    close(ready[0]);
    ASSERT_EQ(flag, 'y');

    engine::DataFolderLock second;
    EXPECT_FALSE(second.Acquire(folder));
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(second.Reason(), "held by process " + std::to_string(child));
    // Another folder is another game's.
    engine::DataFolderLock elsewhere;
    EXPECT_TRUE(elsewhere.Acquire(folder / "other"));

    kill(child, SIGKILL);
    int status = 0;
    // Waiting until the child is really gone matters: SIGKILL is only sent above, and the next
    // Acquire must succeed at once.
    waitpid(child, &status, 0);
    EXPECT_TRUE(second.Acquire(folder)) << second.Reason();
    second.Release();
    EXPECT_FALSE(second.Held());
    std::filesystem::remove_all(folder);
}

TEST(DataFolderLockTest, ALinkInPlaceOfTheLockFileIsNotFollowed) {
    const auto folder = engine::Paths::DataDir() / "lock-link-test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The link's target does not exist, so an open that followed the link and created the file
    // would leave "elsewhere" behind.
    std::filesystem::create_symlink(folder / "elsewhere", folder / engine::DataFolderLock::FileName);
    engine::DataFolderLock lock;
    EXPECT_FALSE(lock.Acquire(folder));
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere"));
    std::filesystem::remove_all(folder);
}

}  // namespace
