// Trigger enter/exit: once per pair and change, on both objects, after the physics step; also
// when a collider is disabled, its object deactivated or destroyed inside a trigger.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/physics/PhysicsTestKit.h"
#include "engine/physics/RigidBody.h"

using namespace engine;
using namespace physics_test;

namespace {

// Sets up a trigger box of 2 m around the origin and a solid sphere waiting outside it at x = -5.
// Both objects write into one shared journal, with entries such as "zone Enter:Walker": the label
// of the listener, then the event and the name of the other object.
class TriggerEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
        Watch(zone->gameObject(), "zone");
        walker = MakeSphere("Walker", {-5, 0, 0}, 0.5f);
        Watch(walker->gameObject(), "walker");
    }
    // Returns the log so that a test can hook its own onEnter handler.
    TriggerLog* Watch(GameObject& object, const std::string& label) {
        auto* log = object.AddComponent<TriggerLog>();
        log->journal = &journal;
        log->label = label;
        return log;
    }
    void Place(Collider* collider, const Vector3& at) { collider->transform().SetPosition(at); }

    testing_support::TestWorld world{0.02f};  // one physics step per frame
    BoxCollider* zone = nullptr;
    SphereCollider* walker = nullptr;
    std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

// The two objects of a pair hear about it in the order of their handles, and which handle slots
// are free depends on the tests that ran before; so compare each object's own sequence.
std::map<std::string, Journal> PerObject(const Journal& journal) {
    std::map<std::string, Journal> out;
    // The text before the first space is the listener's label, so "zone Enter:Walker" goes under
    // "zone". Entries keep their order within a label.
    for (const std::string& entry : journal) out[entry.substr(0, entry.find(' '))].push_back(entry);
    return out;
}
// Accepts the zone and the walker reporting in either order, but not an exit before its enter or
// an entry too many. On failure the journal is printed in its recorded order.
void ExpectEvents(const Journal& actual, const Journal& expected) {
    EXPECT_EQ(PerObject(actual), PerObject(expected)) << ::testing::PrintToString(actual);
}

TEST_F(TriggerEventTest, EnterAndExitOncePerPairOnBothObjects) {
    world.Frames(2);
    EXPECT_TRUE(journal.empty());
    Place(walker, {0.5f, 0, 0});
    EXPECT_TRUE(journal.empty()) << "events wait for the physics step";
    world.Frames(1);
    ExpectEvents(journal, Journal{"zone Enter:Walker", "walker Enter:Zone"});
    for (float x : {0.0f, -0.5f, 0.7f}) {  // moving inside reports nothing
        Place(walker, {x, 0, 0});
        world.Frames(1);
    }
    EXPECT_EQ(journal.size(), 2u);
    Place(walker, {5, 0, 0});
    // Three frames, so an exit repeated at each step would be noticed.
    world.Frames(3);
    ExpectEvents(journal, Journal{"zone Enter:Walker", "walker Enter:Zone", "zone Exit:Walker", "walker Exit:Zone"});
    EXPECT_EQ(PhysicsWorld::Current().TriggerPairCount(), 0);
}

TEST_F(TriggerEventTest, TwoTriggersMeetAndSolidsAloneDoNot) {
    BoxCollider* pickup = MakeBox("Pickup", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, true);
    Watch(pickup->gameObject(), "pickup");
    BoxCollider* rock = MakeBox("Rock", {0.5f, 0, 0.6f}, {1, 1, 1});
    Watch(rock->gameObject(), "rock");
    world.Frames(1);
    // The pickup (trigger) meets the zone (trigger) and the rock; the rock meets the zone.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "pickup Enter:Zone"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "pickup Enter:Rock"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "rock Enter:Zone"), 1);
    // Three pairs, each reported on both objects, make six entries; the walker is too far away to
    // add any.
    EXPECT_EQ(journal.size(), 6u);
}

TEST_F(TriggerEventTest, LeavingTheWorldInsideATriggerEndsTheContactOnce) {
    struct Case {
        const char* name;
        std::function<void(SphereCollider*)> leave;
        Journal expected;
    };
    // If only the collider goes, the object's own log is still there to hear the exit. If the
    // whole object is deactivated or destroyed, only the zone reports it.
    const Case cases[] = {
        {"collider disabled", [](SphereCollider* c) { c->SetEnabled(false); },
         {"zone Exit:Walker", "walker Exit:Zone"}},
        {"object deactivated", [](SphereCollider* c) { c->gameObject().SetActive(false); }, {"zone Exit:Walker"}},
        {"object destroyed", [](SphereCollider* c) { Destroy(&c->gameObject()); }, {"zone Exit:Walker"}},
        {"collider destroyed", [](SphereCollider* c) { Destroy(c); }, {"zone Exit:Walker", "walker Exit:Zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Named like the fixture's walker so that the zone's entries read the same; that one stays
        // outside at x = -5.
        SphereCollider* visitor = MakeSphere("Walker", {0.3f, 0, 0}, 0.3f);
        Watch(visitor->gameObject(), "walker");
        // Taken before the object can go, because the clean-up below uses it to tell whether the
        // object still exists.
        Ref<GameObject> visitorObject = &visitor->gameObject();
        world.Frames(1);
        journal.clear();
        c.leave(visitor);
        Journal expected = c.expected;
        // Both lists are sorted, as the order of the two listeners is not fixed; an extra or
        // missing entry still fails.
        std::sort(expected.begin(), expected.end());
        std::sort(journal.begin(), journal.end());
        // No frame has run since the collider left, so the exit must have been sent during the
        // call itself.
        EXPECT_EQ(journal, expected) << "the exit comes at once";
        world.Frames(3);
        std::sort(journal.begin(), journal.end());
        EXPECT_EQ(journal, expected) << "and only once";
        EXPECT_EQ(PhysicsWorld::Current().TriggerPairCount(), 0);
        // Removes the visitors that survived their case, so that the next one starts with just the
        // zone and the distant walker.
        if (visitorObject) Destroy(visitorObject.Get());
        world.Frames(1);
        journal.clear();
    }
}

TEST_F(TriggerEventTest, ReenablingInsideEntersAgain) {
    Place(walker, {0, 0, 0});
    world.Frames(1);
    // Off and on again without a step between. The contact must not be taken for one that simply
    // went on: the exit comes first and the next step reports a fresh enter.
    walker->SetEnabled(false);
    walker->SetEnabled(true);
    world.Frames(1);
    ExpectEvents(journal, Journal{"zone Enter:Walker", "walker Enter:Zone", "zone Exit:Walker", "walker Exit:Zone",
                                  "zone Enter:Walker", "walker Enter:Zone"});
}

TEST_F(TriggerEventTest, AHandlerThatDisablesTheOtherColliderKeepsEventsBalanced) {
    // A pick-up switches its own collider off when something enters it.
    BoxCollider* pickup = MakeBox("Pickup", {10, 0, 0}, {1, 1, 1}, 0, true);
    TriggerLog* log = Watch(pickup->gameObject(), "pickup");
    // The collider goes away while its enter event is being handled. The walker must still hear of
    // the enter, and each object then gets exactly one exit.
    log->onEnter = [pickup](Collider&) { pickup->SetEnabled(false); };
    Place(walker, {10, 0, 0});
    world.Frames(3);
    ExpectEvents(journal, Journal{"pickup Enter:Walker", "walker Enter:Pickup", "pickup Exit:Walker",
                                  "walker Exit:Pickup"});
    EXPECT_FALSE(pickup->InWorld());
}

TEST_F(TriggerEventTest, LayersThatDoNotMeetReportNothing) {
    PhysicsWorld::Current().Layers().SetName(4, "Ghost");
    PhysicsWorld::Current().Layers().SetCollision(0, 4, false);
    // The walker overlaps the zone from here on, so the layers alone keep the journal empty.
    walker->gameObject().layer = 4;
    Place(walker, {0, 0, 0});
    world.Frames(2);
    EXPECT_TRUE(journal.empty());
    walker->gameObject().layer = 0;  // a layer change is picked up at the next step
    world.Frames(1);
    EXPECT_EQ(journal.size(), 2u);
}

// The walker stays far from the zone, so any entry could only come from the parent and its child.
TEST_F(TriggerEventTest, AnObjectDoesNotTriggerItsOwnChildren) {
    GameObject* child = CreateObject("HitBox", &walker->gameObject());
    auto* box = child->AddComponent<BoxCollider>();
    box->SetTrigger(true);
    Watch(*child, "hitbox");
    world.Frames(2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(TriggerEventTest, UnloadingTheSceneRemovesItsCollidersSilently) {
    Place(walker, {0, 0, 0});
    world.Frames(1);
    // The contact exists by now; clearing leaves the journal free to show any exit sent by the
    // unloading.
    journal.clear();
    world.engine.Scenes().Register("Other", [](Scene&) {});
    world.engine.LoadSceneNow("Other");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(PhysicsWorld::Current().ColliderCount(), 0);
    EXPECT_EQ(PhysicsWorld::Current().TriggerPairCount(), 0);
    // Steps the emptied world to show that it still runs after its pairs and colliders are gone.
    world.Frames(2);
}

TEST_F(TriggerEventTest, ASimulatedBodyFallingIntoATriggerEntersIt) {
    BoxCollider* crate = MakeBox("Crate", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    crate->gameObject().AddComponent<RigidBody>();
    Watch(crate->gameObject(), "crate");
    // In 1.2 s the crate falls about 7 m from y = 3, right through the zone, whose underside is at
    // -1, so both the enter and the exit fall within these frames.
    world.Frames(60);
    EXPECT_LT(crate->transform().Position().y, 0.0f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "crate Enter:Zone"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "crate Exit:Zone"), 1) << "it fell through and out";
}

}  // namespace
