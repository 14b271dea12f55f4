// SafeInvoke: calls only set callbacks; with an exception callback nothing propagates.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "game/core/ActionExtentions.h"

using ActionExtentions::ExceptionAction;
using ActionExtentions::SafeInvoke;

namespace {

// Drives SafeInvoke with callbacks of zero to four arguments, set or empty, throwing or not, and
// with or without a trailing ExceptionAction. Handler stands at the receiving end of that action
// and keeps the number of calls and the last message, so a test can tell a silent success from a
// caught failure.
struct Handler {
    int calls = 0;
    std::string message;
    void On(const std::exception& error) {
        ++calls;
        message = error.what();
    }
};

}  // namespace

TEST(ActionExtentionsTest, SetCallbacksAreCalledWithTheirArgumentsAtEveryArity) {
    int sum = 0;
    SafeInvoke(Action<>(&sum, [s = &sum] { *s += 1; }));
    SafeInvoke(Action<int>(&sum, [s = &sum](int a) { *s += a; }), 10);
    SafeInvoke(Action<int, int>(&sum, [s = &sum](int a, int b) { *s += a * b; }), 10, 10);
    SafeInvoke(Action<int, int, int>(&sum, [s = &sum](int a, int b, int c) { *s += a + b + c; }), 1, 2, 3);
    SafeInvoke(Action<int, int, int, int>(&sum, [s = &sum](int a, int b, int c, int d) { *s += a + b + c + d; }), 1,
               1, 1, 1);
    // The five calls add 1, 10, 10 * 10, 1 + 2 + 3 and 1 + 1 + 1 + 1, which makes 121. A skipped
    // call or a lost argument changes the total.
    EXPECT_EQ(sum, 1 + 10 + 100 + 6 + 4);
}

TEST(ActionExtentionsTest, EmptyCallbacksAreSkipped) {
    Handler handler;
    SafeInvoke(Action<>());
    SafeInvoke(Action<int, int, int, int>(), 1, 2, 3, 4);
    // Skipping an empty callback is not a failure, so the handler must stay untouched.
    SafeInvoke(Action<>(), ExceptionAction(&handler, &Handler::On));
    SafeInvoke(Action<int, int, int>(), 1, 2, 3, ExceptionAction(&handler, &Handler::On));
    EXPECT_EQ(handler.calls, 0);
}

TEST(ActionExtentionsTest, WithoutAnExceptionCallbackTheExceptionPropagates) {
    Action<int> thrower([](int) { throw std::runtime_error("door jammed"); });
    EXPECT_THROW(SafeInvoke(thrower, 1), std::runtime_error);
}

TEST(ActionExtentionsTest, ExceptionCallbackReceivesWhatTheCallbackThrew) {
    struct Case {
        const char* what;
        Action<int> callback;
        int expectedCalls;
        const char* expectedMessage;
    };
    // The second row throws an int, which has no what(); the handler still gets a std::exception,
    // with a fixed text in place of a message.
    const Case cases[] = {
        {"std exception", Action<int>([](int) { throw std::logic_error("door jammed"); }), 1, "door jammed"},
        {"other thrown value", Action<int>([](int) { throw 42; }), 1, "unknown exception"},
        {"no exception", Action<int>([](int) {}), 0, ""},
    };
    for (const Case& c : cases) {
        // A new handler for each row keeps the calls and message of one row out of the next.
        Handler handler;
        EXPECT_NO_THROW(SafeInvoke(c.callback, 5, ExceptionAction(&handler, &Handler::On))) << c.what;
        EXPECT_EQ(handler.calls, c.expectedCalls) << c.what;
        EXPECT_EQ(handler.message, c.expectedMessage) << c.what;
    }
}

TEST(ActionExtentionsTest, AnEmptyExceptionCallbackLogsTheFailureInsteadOfCrashing) {
    engine::LogCapture capture;
    Action<int, int> thrower([](int, int) { throw std::runtime_error("hinge broke"); });
    // Passing an ExceptionAction, even an empty one, is enough to stop the exception; its text
    // then goes to the error log.
    EXPECT_NO_THROW(SafeInvoke(thrower, 1, 2, ExceptionAction()));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "hinge broke"));
}
