// Mediators: show after keeping the view, hide before letting it go; scene views by handle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/core/Mediator.h"
#include "support/TestWorld.h"

namespace {

// Passes a view through Mediate and Unmediate and records, at the moment Show and Hide run,
// whether View() still returns it. Recording supplies both hooks and opens the protected View() to
// the tests. PanelView is a plain struct, while CageView is a scene component that can be
// destroyed while the mediator holds it.
struct PanelView {
    std::string title;
};
class CageView : public engine::Behaviour {};

template <typename View>
class Recording : public Game::Core::UI::Mediator<View> {
public:
    std::vector<std::string> seen;
    View* Current() const { return this->View(); }

protected:
    void Show() override { seen.push_back(this->View() ? "show with view" : "show without view"); }
    void Hide() override { seen.push_back(this->View() ? "hide with view" : "hide without view"); }
};

}  // namespace

TEST(MediatorTest, ShowSeesTheViewAndHideStillHasIt) {
    PanelView panel{"Arena"};
    Recording<PanelView> mediator;
    mediator.Mediate(&panel);
    EXPECT_EQ(mediator.Current(), &panel);
    // Unmediate is reached through the base without a view type, so code that doesn't know the
    // view can still end the mediation.
    Game::Core::UI::Mediator<>& base = mediator;
    base.Unmediate();
    EXPECT_EQ(mediator.Current(), nullptr);
    EXPECT_EQ(mediator.seen, (std::vector<std::string>{"show with view", "hide with view"}));
}

TEST(MediatorTest, ASceneViewReadsEmptyOnceDestroyed) {
    testing_support::TestWorld world;
    CageView* view = engine::CreateObject("cage")->AddComponent<CageView>();
    Recording<CageView> mediator;
    mediator.Mediate(view);
    engine::Destroy(&view->gameObject());
    // No frame has run since Destroy, so the view must read as null at once.
    EXPECT_EQ(mediator.Current(), nullptr);
    // Hide still runs for a destroyed view, so an override has to cope with a null View().
    mediator.Unmediate();
    EXPECT_EQ(mediator.seen, (std::vector<std::string>{"show with view", "hide without view"}));
}
