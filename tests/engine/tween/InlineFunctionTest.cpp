// The heap-free callable that tweens keep their callbacks in.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/tween/InlineFunction.h"

using namespace engine;

namespace {

int Twice(int x) {
    return 2 * x;
}

TEST(InlineFunctionTest, CallsWhatItHoldsAndMovesOwnership) {
    // The use count shows who still owns the captures: one for this variable and one for the copy
    // inside the callable.
    auto counter = std::make_shared<int>(0);
    InlineFunction<int(int)> add([counter](int x) { return *counter += x; });
    EXPECT_EQ(add(3), 3);
    EXPECT_EQ(add(4), 7);
    EXPECT_EQ(counter.use_count(), 2);

    InlineFunction<int(int)> moved(std::move(add));
    EXPECT_FALSE(add);
    EXPECT_TRUE(moved);
    // The running total was 7, so 8 shows that the captured state came along with the move.
    EXPECT_EQ(moved(1), 8);
    EXPECT_EQ(counter.use_count(), 2) << "moving does not copy the captures";

    moved = InlineFunction<int(int)>(&Twice);
    EXPECT_EQ(counter.use_count(), 1) << "replacing destroys the old captures";
    EXPECT_EQ(moved(5), 10);
    moved.Reset();
    EXPECT_FALSE(moved);
}

TEST(InlineFunctionTest, EmptyCallablesStayEmpty) {
    EXPECT_FALSE(InlineFunction<void()>());
    EXPECT_FALSE(InlineFunction<void()>(nullptr));
    EXPECT_FALSE(InlineFunction<void()>(std::function<void()>()));
    // A null function pointer and an empty std::function must be recognised when wrapped. Stored
    // like any other callable they would test as true, and calling the empty std::function would
    // throw.
    void (*none)() = nullptr;
    EXPECT_FALSE(InlineFunction<void()>(none));
    EXPECT_TRUE(InlineFunction<void()>(std::function<void()>([] {})));
    InlineFunction<float()> nothing;
    EXPECT_FLOAT_EQ(nothing(), 0.0f) << "calling an empty one is harmless";
}

TEST(InlineFunctionTest, ReturnsConvertedResults) {
    // The lambda returns int, so the result has to be converted to double on the way out.
    InlineFunction<double()> half([] { return 1; });
    EXPECT_DOUBLE_EQ(half(), 1.0);
}

}  // namespace
