// The background worker, threaded and inline (the mode of builds without threads): jobs run in
// the order posted, WaitIdle waits for them, a failing job is logged and the next one still runs.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/WorkerThread.h"

namespace {

using engine::WorkerThread;

class WorkerThreadModes : public ::testing::TestWithParam<WorkerThread::Mode> {};

TEST_P(WorkerThreadModes, RunsJobsInOrderAndWaitsForThem) {
    WorkerThread worker(GetParam());
    std::vector<int> order;  // written by the worker only, read after WaitIdle
    for (int i = 0; i < 20; ++i) worker.Post([&order, i] { order.push_back(i); });
    worker.Post(nullptr);  // ignored
    worker.WaitIdle();
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
}

TEST_P(WorkerThreadModes, KnowsWhenItRunsAJob) {
    WorkerThread worker(GetParam());
    bool inside = false;
    bool nested = false;
    worker.Post([&] {
        inside = worker.OnWorker();
        worker.Post([&] { nested = worker.OnWorker(); });  // a job may post the next one
    });
    worker.WaitIdle();
    worker.WaitIdle();
    EXPECT_TRUE(inside);
    EXPECT_TRUE(nested);
    EXPECT_FALSE(worker.OnWorker());
}

TEST_P(WorkerThreadModes, AFailingJobIsLoggedAndTheNextStillRuns) {
    engine::LogCapture capture;
    WorkerThread worker(GetParam());
    bool ran = false;
    worker.Post([] { throw std::runtime_error("no disk"); });
    worker.Post([&] { ran = true; });
    worker.WaitIdle();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "a background job failed: no disk"));
}

INSTANTIATE_TEST_SUITE_P(Modes, WorkerThreadModes,
                         ::testing::Values(WorkerThread::Mode::Thread, WorkerThread::Mode::Inline),
                         [](const auto& paramInfo) { return paramInfo.param == WorkerThread::Mode::Thread ? "Thread" : "Inline"; });

TEST(WorkerThread, InlineRunsTheJobBeforePostReturnsOnTheCallersThread) {
    WorkerThread worker(WorkerThread::Mode::Inline);
    EXPECT_TRUE(worker.Inline());
    std::thread::id ranOn;
    worker.Post([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(WorkerThread, ThreadedRunsJobsOffTheCallersThreadWhereThreadsExist) {
    WorkerThread worker(WorkerThread::Mode::Thread);
    EXPECT_EQ(worker.Inline(), !WorkerThread::ThreadsAvailable);
    std::thread::id ranOn;
    worker.Post([&] { ranOn = std::this_thread::get_id(); });
    worker.WaitIdle();
    if (WorkerThread::ThreadsAvailable) EXPECT_NE(ranOn, std::this_thread::get_id());
    else EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace
