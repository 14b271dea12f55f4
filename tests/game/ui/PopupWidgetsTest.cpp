// Popups, the rate-us answers, the reward count-up and the level progress bar.
#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/data/DataController.h"
#include "game/ui/PopUp.h"
#include "game/ui/UILevelProgress.h"
#include "game/ui/UIRateUs.h"
#include "game/ui/UIRewardRoom.h"
#include "WidgetFixture.h"

namespace {

// Exercises small interface widgets in isolation: a test creates bare elements, attaches the
// widget, wires its public fields by hand, then calls it and steps the clock with Seconds to see
// what tweens and callbacks leave behind. Checks placed before a Seconds call pin down what must
// happen at once, and those after it pin down what may take time. RateUsAnswers extends the same
// fixture with a parameter, so one test body runs for several star counts. Some state lives
// outside the widgets, namely the key-value store, the rated flag and the time scale, so a change
// there reaches beyond the object under test.
class PopupWidgets : public widget_testing::WidgetTest {
protected:
    // Without a parent the element goes under the fixture's UI root. Names need not be unique: the
    // star rows below reuse one name and are told apart by their place in the vector.
    engine::RectTransform& Element(const std::string& name, engine::GameObject* parent = nullptr) {
        return engine::CreateUiObject(name, parent ? parent : &ui.Root().gameObject());
    }
};

TEST_F(PopupWidgets, PopUpDisablesItsOpenerWhileShownAndItsCallbackRunsOnce) {
    auto* opener = Widget<UIButton>("Open");
    auto* popup = Element("Popup").gameObject().AddComponent<PopUp>();
    popup->callButton = opener;
    popup->bg = Element("Dim").gameObject().AddComponent<engine::Image>();
    popup->content = Element("Content").gameObject().AddComponent<engine::CanvasGroup>();
    int shown = 0, answers = 0;
    popup->onShown.AddListener([&] { ++shown; });
    popup->Show();
    EXPECT_FALSE(opener->Enabled());
    EXPECT_EQ(shown, 1);
    // No time has passed since Show, so the dimmer must already be at 0.8 here; the content's
    // scale is given 0.2 seconds to reach 1.
    EXPECT_NEAR(popup->bg->GetColor().a, 0.8f, 1e-4f);
    Seconds(0.2f);
    EXPECT_NEAR(popup->content->transform().LocalScale().x, 1.0f, 1e-4f);
    popup->Hide();
    // Touches must be cut off as soon as Hide is called, while the closing animation still has
    // time to run; otherwise a second tap could land on a popup that is going away.
    EXPECT_FALSE(popup->content->BlocksRaycasts);
    Seconds(0.2f);
    EXPECT_TRUE(opener->Enabled());
    EXPECT_FALSE(popup->bg->gameObject().ActiveSelf());

    // One registration followed by two calls must count one answer, so the callback has to be
    // dropped once it has been used.
    popup->SetCallback([&] { ++answers; });
    popup->OnCallback();
    popup->OnCallback();
    EXPECT_EQ(answers, 1);
}

// The cases three and four sit on either side of the boundary between a plain thank-you and a
// positive rating.
struct RateCase {
    const char* name;
    int stars;
    bool positive;
    float closedAfter;  // seconds until the popup is gone
};

class RateUsAnswers : public PopupWidgets, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateUsAnswers, EveryAnswerIsRememberedAndClosesWithTheRightCallback) {
    const RateCase& c = GetParam();
    engine::RectTransform& root = Element("RateUs");
    auto* rate = root.gameObject().AddComponent<UIRateUs>();
    rate->canvas = root.gameObject().AddComponent<engine::CanvasGroup>();
    rate->content = &Element("Panel", &root.gameObject()).gameObject();
    rate->txtSay = Element("Say", &root.gameObject()).gameObject().AddComponent<engine::Text>();
    // The order of this vector matters: index i stands for star i + 1.
    for (int i = 0; i < 5; ++i)
        rate->stars.push_back(&Element("Star", &root.gameObject()).gameObject().AddComponent<engine::Image>()->gameObject());
    int closed = 0, positive = 0;
    rate->OnClose = [&] { ++closed; };
    rate->OnRatePositive = [&] { ++positive; };

    rate->Show();
    Seconds(0.3f);
    EXPECT_TRUE(rate->canvas->BlocksRaycasts);
    // The argument is a count, not an index. With 3 stars, indices 0 to 2 must be lit and 3 and 4
    // dim.
    rate->OnStarChosen(c.stars);
    EXPECT_TRUE(GlobalController::IsRated);
    EXPECT_EQ(engine::KeyValueStore::Current().GetInt("RateUs"), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rate->stars[i]->GetComponent<engine::Image>()->GetColor(), i < c.stars ? rate->litColor : rate->dimColor);
    // Compares two booleans, so it checks both ways: a low rating must show the thanks text, and a
    // positive one must not.
    EXPECT_EQ(rate->txtSay->GetText() == UIRateUs::ThanksText, !c.positive);

    // Brackets the closing time by 0.1 seconds on each side. For 1.2 the popup must still be there
    // at 1.1 and be gone at 1.3.
    Seconds(c.closedAfter - 0.1f);
    EXPECT_TRUE(root.gameObject().ActiveSelf());
    Seconds(0.2f);
    EXPECT_FALSE(root.gameObject().ActiveSelf());
    EXPECT_EQ(positive, c.positive ? 1 : 0);
    EXPECT_EQ(closed, c.positive ? 0 : 1);

    rate->Show();  // answered: never again
    EXPECT_FALSE(root.gameObject().ActiveSelf());
}

// The last argument turns the case name into the test's suffix, so names must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Stars, RateUsAnswers,
                         ::testing::Values(RateCase{"One", 1, false, 1.2f}, RateCase{"Three", 3, false, 1.2f},
                                           RateCase{"Four", 4, true, 0.2f}, RateCase{"Five", 5, true, 0.2f}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(PopupWidgets, RewardCountsTheTotalUpOnRealTimeThenCallsBack) {
    auto* data = Element("Data").gameObject().AddComponent<DataController>();
    // The balance already includes the 100 earned, so the count must start at 1100 - 100 = 1000
    // and end at 1100.
    data->Data.Coin = 1100;
    engine::RectTransform& root = Element("Reward");
    auto* reward = root.gameObject().AddComponent<UIRewardRoom>();
    reward->txtTotal = Element("Total").gameObject().AddComponent<engine::Text>();
    reward->txtEarn = Element("Earn").gameObject().AddComponent<engine::Text>();
    reward->txtEarnX = Element("EarnX").gameObject().AddComponent<engine::Text>();
    reward->canvas = Element("Panel", &root.gameObject()).gameObject().AddComponent<engine::CanvasGroup>();
    reward->SetUp(100, 500);
    EXPECT_EQ(reward->txtEarnX->GetText(), "500");
    int done = 0;
    // Stops scaled time, so the count can finish only if it runs on real time.
    engine::Time::SetTimeScale(0.0f);
    reward->UpdateCashAmount(100, [&] { ++done; });
    EXPECT_FALSE(reward->canvas->gameObject().ActiveSelf());
    ui.world.Frames(1);
    // Comparing the first three digits accepts 1000 to 1009, since one frame may already have
    // moved the count a little.
    EXPECT_EQ(reward->txtTotal->GetText().substr(0, 3), "100");
    Seconds(0.25f);
    int halfway = std::stoi(reward->txtTotal->GetText());
    EXPECT_GT(halfway, 1000);
    EXPECT_LT(halfway, 1100);
    EXPECT_EQ(done, 0);
    Seconds(0.3f);
    // The time scale is a static setting, so it is put back before the final checks.
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(reward->txtTotal->GetText(), "1100");
    EXPECT_EQ(done, 1);
}

TEST_F(PopupWidgets, ProgressSetsAtOnceOrTweensAndShowsOnlyThePassedStars) {
    auto* progress = Element("Progress").gameObject().AddComponent<UILevelProgress>();
    progress->fill = Element("Fill").gameObject().AddComponent<engine::Image>();
    for (int i = 0; i < 3; ++i) progress->starsPass.push_back(&Element("Star").gameObject());
    progress->SetProgress(0.5f, 0, 0.0f);
    EXPECT_FLOAT_EQ(progress->fill->FillAmount, 0.5f);
    for (auto& star : progress->starsPass) EXPECT_FALSE(star->ActiveSelf());
    // Goes from 0.5 to 1.0 in one second. Halfway a linear tween would read 0.75; the bounds 0.6
    // and 0.9 leave room for easing.
    progress->SetProgress(1.0f, 2, 1.0f);
    Seconds(0.5f);
    EXPECT_GT(progress->fill->FillAmount, 0.6f);
    EXPECT_LT(progress->fill->FillAmount, 0.9f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(progress->fill->FillAmount, 1.0f);
    // With two stars passed, index 1 is the last one shown and index 2 the first one hidden.
    EXPECT_TRUE(progress->starsPass[1]->ActiveSelf());
    EXPECT_FALSE(progress->starsPass[2]->ActiveSelf());
}

}  // namespace
