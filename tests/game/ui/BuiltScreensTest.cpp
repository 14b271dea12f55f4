// The screens as the game builds them: every element draws the one graphic it was given (a
// label and a clear touch image on the same element left the label unseen), and every button of
// the revive offer and the rate-us popup draws something over its touch area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/levels/SingleLevel.h"
#include "game/ui/GameUIController.h"
#include "game/ui/UIBloodyFactory.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIRateUs.h"
#include "game/ui/UISingleLevel.h"
#include "WidgetFixture.h"

namespace {

// Overrides nothing: the screen builders need a SingleLevel to bind to, and the tests in this file
// look at the screens, not at what the level does.
class BareLevel : public SingleLevel {};

// Every object under `root`, inactive ones too.
void Walk(engine::GameObject& root, const std::function<void(engine::GameObject&)>& visit) {
    // A parent is visited before its children, and the active flag is not consulted. The visitors
    // used here only read the tree; one that adds or moves objects would change the child lists
    // during the walk.
    visit(root);
    for (engine::Transform* child : root.transform.Children()) Walk(child->gameObject(), visit);
}

// Elements that carry more than one graphic, by name.
std::vector<std::string> DoubleGraphics(engine::GameObject& root) {
    std::vector<std::string> found;
    Walk(root, [&found](engine::GameObject& object) {
        std::vector<engine::Graphic*> graphics;
        // Asking for the base class collects images and texts alike, so a Text beside an Image
        // counts as two. The vector is new for each object, so counts do not carry over from one
        // element to the next.
        object.GetComponents(graphics);
        if (graphics.size() > 1) found.push_back(object.name);
    });
    return found;
}

// Triangles the element and its children add to the frame's picture.
int TrianglesOf(engine::GameObject& element) {
    engine::UiSystem& ui = *engine::UiSystem::Current();
    // The count is the difference between two draw lists, one with the element and one without it:
    // 40 triangles with it and 28 without it make 12. An element that is already hidden changes
    // nothing and gives 0.
    const int with = ui.BuildDrawList().TriangleCount();
    const bool was = element.ActiveSelf();
    element.SetActive(false);
    const int without = ui.BuildDrawList().TriangleCount();
    // Puts back the flag it had rather than plain true, so that measuring a hidden element does
    // not reveal it to the measurements that follow.
    element.SetActive(was);
    return with - without;
}

// Triangles a button draws beyond its own touch image (its children: face, label, glyph).
int DrawnOverTouchArea(engine::GameObject& button) {
    int drawn = 0;
    // Direct children are enough, because switching a child off takes its whole subtree out of the
    // picture; going deeper would count the grandchildren twice. The button itself stays active,
    // so its own touch image is in both draw lists and cancels out.
    for (engine::Transform* child : button.transform.Children()) drawn += TrianglesOf(child->gameObject());
    return drawn;
}

class BuiltScreens : public widget_testing::WidgetTest {
protected:
    // The initializer runs once the WidgetTest base has been constructed and before the test body,
    // so the tests can hand the level straight to a builder.
    BareLevel* level = engine::CreateObject("Level")->AddComponent<BareLevel>();
};

// One screen to check: `build` returns the root object from which the walk starts. `name` becomes
// the suffix of the test's name, so it must be unique and made of letters and digits.
struct BuilderCase {
    const char* name;
    std::function<engine::GameObject&(SingleLevel&)> build;
};

// The fixture is an ordinary one, so GetParam has to come from the second base.
class EveryBuilder : public BuiltScreens, public ::testing::WithParamInterface<BuilderCase> {};

TEST_P(EveryBuilder, GivesEachElementOneGraphic) {
    // The quiet switch is static and outlasts the test, so it is turned back at the end. The check
    // in between is an EXPECT, which does not leave the function when it fails, so that last line
    // is still reached.
    engine::Log::SetQuiet(true);
    engine::GameObject& root = GetParam().build(*level);
    ui.world.Frames(1);
    // Comparing with an empty list instead of a count makes a failure print the names of the
    // offending elements.
    EXPECT_EQ(DoubleGraphics(root), std::vector<std::string>{});
    engine::Log::SetQuiet(false);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, EveryBuilder,
    ::testing::Values(
        BuilderCase{"HideNSeek",
                    [](SingleLevel& l) -> engine::GameObject& {
                        // The 4 is the number of humans, with one caught dot for each, and 1.5 is
                        // the speed that the faster-hide offer passes to the level.
                        return LevelScreens::BuildHideNSeek(l, 4, 1.5f)->gameObject();
                    }},
        BuilderCase{"BloodyFactory",
                    [](SingleLevel& l) -> engine::GameObject& {
                        return LevelScreens::BuildBloodyFactory(l, 4, 1.5f)->gameObject();
                    }},
        BuilderCase{"GameScreens",
                    [](SingleLevel&) -> engine::GameObject& { return GameScreens::Build()->gameObject(); }}),
    [](const ::testing::TestParamInfo<BuilderCase>& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(BuiltScreens, TheReviveSkipShowsItsWordsOnceItIsRevealed) {
    for (bool killer : {false, true}) {
        SCOPED_TRACE(killer ? "killer mode" : "hide-and-seek");
        // The cast to the base class gives the conditional a common type, since the two builders
        // return pointers to different HUD classes.
        UISingleLevel* hud = killer ? static_cast<UISingleLevel*>(LevelScreens::BuildBloodyFactory(*level, 4, 1.5f))
                                    : LevelScreens::BuildHideNSeek(*level, 4, 1.5f);
        ui.world.Frames(1);
        hud->ShowRevivalOption();
        // The skip appears three seconds after the offer, so 3.2 leaves a small margin.
        Seconds(3.2f);
        engine::GameObject* skip = hud->btnSkipRevive.Get();
        ASSERT_NE(skip, nullptr);
        // Must hold before the triangles are counted: a hidden skip would also measure 0 and look
        // like a blank one.
        ASSERT_TRUE(skip->ActiveInHierarchy());
        EXPECT_GT(DrawnOverTouchArea(*skip), 0) << "the skip is a blank place";
        engine::Text* words = skip->GetComponentInChildren<engine::Text>();
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->GetText(), "No, thanks");
        // Both rounds share one world, so the first HUD is taken off the screen before the second
        // is built.
        hud->gameObject().SetActive(false);
    }
}

TEST_F(BuiltScreens, TheRateUsStarsAndItsCloseButtonAreDrawnAndAStarTintsOnlyItsGlyph) {
    GameUIController* screens = GameScreens::Build();
    ui.world.Frames(1);
    UIRateUs* rate = screens->rateUI.Get();
    ASSERT_NE(rate, nullptr);
    rate->Show();
    Seconds(0.3f);
    // Fatal, because with an empty list the loops over the stars would pass without checking
    // anything.
    ASSERT_EQ(rate->stars.size(), 5u);
    for (auto& star : rate->stars) EXPECT_GT(DrawnOverTouchArea(*star), 0) << "a star is a blank place";
    ASSERT_TRUE(rate->btnNotNow);
    EXPECT_GT(DrawnOverTouchArea(*rate->btnNotNow), 0);

    // The argument is a count of stars, not an index: 2 lights stars 0 and 1 and leaves 2, 3 and 4
    // dim.
    rate->OnStarChosen(2);
    for (size_t i = 0; i < rate->stars.size(); ++i) {
        engine::GameObject& star = *rate->stars[i];
        // GetComponent reads the star object itself, which holds the touch image, while the glyph
        // is a Text found among its children. A tint put on the wrong one of the two would show up
        // here as a visible alpha.
        EXPECT_EQ(star.GetComponent<engine::Image>()->GetColor().a, 0.0f) << "the touch image stays clear";
        EXPECT_EQ(star.GetComponentInChildren<engine::Text>()->GetColor(), i < 2 ? rate->litColor : rate->dimColor);
    }
}

TEST_F(BuiltScreens, TheRateUsCloseButtonAnswersWithoutARating) {
    GameUIController* screens = GameScreens::Build();
    ui.world.Frames(1);
    UIRateUs* rate = screens->rateUI.Get();
    bool closed = false;
    bool positive = false;
    rate->OnClose = [&closed] { closed = true; };
    rate->OnRatePositive = [&positive] { positive = true; };
    rate->Show();
    Seconds(0.3f);
    auto* button = rate->btnNotNow->GetComponent<UIButton>();
    ASSERT_NE(button, nullptr);
    // Raises the event directly instead of tapping, so this covers what the button is wired to,
    // not where it lies on the screen.
    button->onPress.Invoke();
    Seconds(1.5f);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(positive);
    // Closing counts as having answered: the flag is set although the positive callback never ran.
    EXPECT_TRUE(GlobalController::IsRated);
}

// WCAG's contrast ratio of two colours (1 to 21).
float Contrast(const engine::Color& a, const engine::Color& b) {
    // Turns a gamma-encoded channel into linear light: nearly black values are divided, the rest
    // go through the power curve. For example, 0.5 becomes about 0.214, while 0 and 1 stay as they
    // are.
    auto channel = [](float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    auto luminance = [&](const engine::Color& c) {
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    float la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter and the result
    // is never below 1. White against black gives 1.05 / 0.05 = 21.
    if (la < lb) std::swap(la, lb);
    return (la + 0.05f) / (lb + 0.05f);
}

// The colour a label sits on: the nearest element above it that draws an opaque image.
const engine::Image* Backdrop(const engine::GameObject& label) {
    // The search starts at the parent and climbs, so siblings are not considered, even when one is
    // drawn right behind the label. The alpha limit passes over clear touch images. Without a
    // suitable ancestor the result is null.
    for (const engine::Transform* t = label.transform.Parent(); t; t = t->Parent())
        if (const auto* image = t->gameObject().GetComponent<engine::Image>(); image && image->GetColor().a > 0.5f)
            return image;
    return nullptr;
}

TEST_F(BuiltScreens, TheRewardButtonsWordsStandOutFromTheirFacesAndTheVideoOneSaysTimesFive) {
    GameUIController* screens = GameScreens::Build();
    ui.world.Frames(1);
    (void)screens;
    engine::GameObject* panel = nullptr;
    Walk(screens->transform().gameObject(), [&panel](engine::GameObject& object) {
        // The walk cannot be stopped early, so if two objects bore this name the later one would
        // be kept.
        if (object.name == "RewardPanel") panel = &object;
    });
    ASSERT_NE(panel, nullptr);
    bool saysTimesFive = false;
    for (const char* name : {"EarnX", "Claim"}) {
        engine::Transform* button = panel->transform.FindDeep(name);
        ASSERT_NE(button, nullptr) << name;
        Walk(button->gameObject(), [&](engine::GameObject& object) {
            const auto* words = object.GetComponent<engine::Text>();
            // Texts in the icon font are glyphs, not words, and an empty text has nothing to read,
            // so neither is measured.
            if (!words || words->FontName == "Icons" || words->GetText().empty()) return;
            if (words->GetText() == "\u00D75") saysTimesFive = true;
            const engine::Image* back = Backdrop(object);
            // Inside the lambda a fatal check returns from this one visit only; the walk then goes
            // on with the next object.
            ASSERT_NE(back, nullptr) << words->GetText();
            // 3 to 1 is WCAG's minimum for large text.
            EXPECT_GE(Contrast(words->GetColor(), back->GetColor()), 3.0f)
                << name << ": \"" << words->GetText() << "\" on " << back->gameObject().name;
        });
    }
    EXPECT_TRUE(saysTimesFive) << "the video button does not say what it multiplies";
}

// Words that must read on their card: the coins earned (yellow figures: their outline carries
// them on the cream) and the rate-us question, two lines with no word left alone on a third.
TEST_F(BuiltScreens, TheCoinsEarnedReadOnTheirCardAndTheRateUsQuestionKeepsToTwoLines) {
    GameUIController* screens = GameScreens::Build();
    ui.world.Frames(1);
    engine::GameObject* panel = nullptr;
    engine::GameObject* rateUs = nullptr;
    Walk(screens->transform().gameObject(), [&](engine::GameObject& object) {
        if (object.name == "RewardPanel") panel = &object;
        if (object.name == "RateUs") rateUs = &object;
    });
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(rateUs, nullptr);
    engine::Transform* earn = panel->transform.FindDeep("Earn");
    ASSERT_NE(earn, nullptr);
    const auto* figures = earn->gameObject().GetComponent<engine::Text>();
    // The card's face is the card's first child, under the figures.
    engine::Transform* face = earn->Parent()->FindDeep("Face");
    ASSERT_NE(face, nullptr);
    const engine::Image* card = face->gameObject().GetComponent<engine::Image>();
    ASSERT_NE(card, nullptr);
    // With an outline, the edge is what meets the card, so it is measured instead of the fill.
    // Pure yellow on white reaches only about 1.07, whereas a black outline on the same white
    // reaches 21. Without an outline the fill has to pass by itself.
    const engine::Color edge = figures->OutlineWidth > 0.0f ? figures->OutlineColor : figures->GetColor();
    EXPECT_GE(Contrast(edge, card->GetColor()), 3.0f) << "the coins earned on " << card->gameObject().name;

    engine::Transform* say = rateUs->transform.FindDeep("Say");
    ASSERT_NE(say, nullptr);
    auto* question = say->gameObject().GetComponent<engine::Text>();
    rateUs->SetActive(true);  // laid out as shown
    ui.world.Frames(1);
    question->PreferredSize();
    EXPECT_EQ(question->LineCount(), 2) << question->GetText();
}

}  // namespace
