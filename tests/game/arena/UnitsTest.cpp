// The arena's units on a real arena: kills and cages, rescues, hearing, the node protocol and
// the player's step along the joystick.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/physics/Layers.h"
#include "game/arena/CagesManager.h"
#include "game/arena/ComponentPoolFactory.h"
#include "game/arena/EnemyLiveState.h"
#include "game/arena/Node.h"
#include "tests/game/arena/ArenaFixture.h"

using arena_testing::ArenaWorld;
using Game::UnitView;

namespace {

// A behaviour graph of two states: `first` (a node given as JSON) and a long wait after it.
engine::ControllerRef TwoNodeGraph(const std::string& first) {
    // Each state leads to the other at exit time 1.0, so a TimeNode as the current node tells a
    // test that the first node has finished. Its 100 seconds are far longer than any wait in these
    // tests, which keeps the graph from coming round to the first node again.
    const std::string text = R"({"layers": [{"name": "Behaviour", "initial": "First", "states": [
        {"name": "First", "behaviours": [)" + first + R"(]},
        {"name": "Then", "behaviours": [{"type": "TimeNode", "_time": 100}]}],
        "transitions": [{"from": "First", "to": "Then", "exitTime": 1.0}, {"from": "Then", "to": "First", "exitTime": 1.0}]}]})";
    return engine::AnimatorController::FromJson(text, "test graph", nullptr);
}

// Gives null when the controller's current state is of another class. Nodes are reached only
// through this state, so it is the way to see what the behaviour graph is doing.
Game::EnemyLiveState* LiveStateOf(Game::EnemyController& enemy) {
    return dynamic_cast<Game::EnemyLiveState*>(enemy.StateManager().Current());
}

// Collects the units in the order the events report them, repeats included. The manager's events
// call back through a pointer to the record, and a record declared after the world is destroyed
// before it, so each test takes its listeners off again before it ends.
struct KillRecord {
    std::vector<UnitView*> killed, rescued;
    void OnKilled(UnitView* unit) { killed.push_back(unit); }
    void OnRescued(UnitView* unit) { rescued.push_back(unit); }
};

}  // namespace

TEST(ArenaUnitsTest, AKillGivesExactlyOneCageAndARescueReturnsIt) {
    ArenaWorld world;
    Game::GameManager& manager = world.Manager();
    UnitView* victim = world.Arena().Hiders[1].Get();
    ASSERT_NE(victim, nullptr);
    KillRecord record;
    manager.UNIT_KILLED.Add(Action<UnitView*>(&record, &KillRecord::OnKilled));
    manager.UNIT_RESCUED.Add(Action<UnitView*>(&record, &KillRecord::OnRescued));
    // The flag makes the unit a victim; false makes it a seeker.
    manager.CreateEnemy(*victim, true);
    ASSERT_EQ(manager.EnemiesCount(), 1);
    Game::ComponentPoolFactory* cages = world.Arena().View->CagesPool.Get();

    manager.Kill(victim);
    // The event is raised again for the repeated kill, so listeners must cope with hearing of one
    // unit twice. The enemy count and the cages change only the first time.
    manager.Kill(victim);  // a second report of the same unit: no second cage
    EXPECT_EQ(record.killed.size(), 2u);
    EXPECT_EQ(manager.EnemiesCount(), 0);
    EXPECT_TRUE(victim->IsDied());
    EXPECT_FALSE(victim->IsVictim());
    // Death moves the unit off the Victim layer, and the rescue below has to put it back.
    EXPECT_EQ(victim->gameObject().layer, engine::LayerMask::NameToLayer("Default"));
    // The manager's count and the pool's count are checked separately, since a cage could be taken
    // from the pool without being booked to a victim, or the other way round.
    EXPECT_EQ(world.Arena().Cages().CageCount(), 1);
    EXPECT_EQ(cages->HandedOutCount(), 1);
    engine::GameObject* cage = world.Arena().Cages().CageOf(victim);
    ASSERT_NE(cage, nullptr);
    // The cage is a child of the victim at local zero, so it stands exactly where the unit does.
    EXPECT_EQ(cage->transform.Parent(), &victim->transform());
    EXPECT_EQ(cage->transform.LocalPosition(), engine::Vector3(0.0f));

    world.Frames(5);
    // A rescue undoes the kill on the same view: the cage goes back to its pool and the unit
    // becomes an AI victim again, with its name, layer and place in the enemy count restored.
    manager.Rescue(victim);
    EXPECT_EQ(record.rescued, std::vector<UnitView*>{victim});
    EXPECT_EQ(world.Arena().Cages().CageCount(), 0);
    EXPECT_EQ(cages->HandedOutCount(), 0);
    // The pointer may still be used because the pool keeps the returned cage as an inactive object
    // and does not destroy it.
    EXPECT_FALSE(cage->ActiveSelf());  // parked in the pool
    EXPECT_EQ(victim->gameObject().name, "Enemy_Victim");
    EXPECT_TRUE(victim->IsAI());
    EXPECT_TRUE(victim->IsVictim());
    EXPECT_FALSE(victim->IsDied());
    EXPECT_EQ(victim->gameObject().layer, engine::LayerMask::NameToLayer("Victim"));
    EXPECT_EQ(manager.EnemiesCount(), 1);
    // The listener is removed with a newly built Action for the same object and method, so no
    // handle from Add has to be kept.
    manager.UNIT_KILLED.Remove(Action<UnitView*>(&record, &KillRecord::OnKilled));
    manager.UNIT_RESCUED.Remove(Action<UnitView*>(&record, &KillRecord::OnRescued));
}

TEST(ArenaUnitsTest, KillingAViewOfNoUnitOnlyTellsTheListeners) {
    ArenaWorld world;
    Game::GameManager& manager = world.Manager();
    UnitView* stranger = world.Arena().Hiders[2].Get();
    // Another unit is registered so that the count of 1 below would show it if the wrong one were
    // removed.
    manager.CreateEnemy(*world.Arena().Hiders[1], true);
    KillRecord record;
    manager.UNIT_KILLED.Add(Action<UnitView*>(&record, &KillRecord::OnKilled));
    // The event is raised before or without finding a controller for the view: the listener hears
    // of it, but the view is not marked as dead and no enemy is lost.
    manager.Kill(stranger);
    EXPECT_EQ(record.killed, std::vector<UnitView*>{stranger});
    EXPECT_EQ(manager.EnemiesCount(), 1);
    EXPECT_FALSE(stranger->IsDied());
    // Rescuing the player's own unit does nothing.
    manager.CreatePlayer(*world.Arena().Hiders[0], true);
    KillRecord rescues;
    manager.UNIT_RESCUED.Add(Action<UnitView*>(&rescues, &KillRecord::OnRescued));
    // The first record is still subscribed and gets this kill as well, which does no harm because
    // its contents were checked above.
    manager.Kill(world.Arena().Hiders[0].Get());
    // The player stays dead and no rescue event is raised, unlike the rescue of an AI victim.
    manager.Rescue(world.Arena().Hiders[0].Get());
    EXPECT_TRUE(rescues.rescued.empty());
    EXPECT_TRUE(manager.Player()->IsDied());
    manager.UNIT_KILLED.Remove(Action<UnitView*>(&record, &KillRecord::OnKilled));
    manager.UNIT_RESCUED.Remove(Action<UnitView*>(&rescues, &KillRecord::OnRescued));
}

TEST(ArenaUnitsTest, ASeekerPlayerKillsTheVictimItsConeSees) {
    ArenaWorld world;
    Game::GameManager& manager = world.Manager();
    UnitView* seeker = world.Arena().Hunters[0].Get();
    UnitView* victim = world.Arena().Hiders[1].Get();
    // A 2D position holds x and z. The seeker at (8, -2) with rotation 0 looks along +z, and the
    // victim at (8, 0.5) is 2.5 m straight ahead.
    seeker->SetPosition({8, -2});
    seeker->SetRotation(0);
    manager.CreateEnemy(*victim, true);
    victim->SetIsAI(false);  // it stands still in front of the cone
    // The navigation agent and the view are both moved, so that they agree on where the victim
    // stands.
    victim->MeshAgent->Warp({8, 0, 0.5f});
    victim->SetPosition({8, 0.5f});
    KillRecord record;
    // The listener is added before the player exists, so that even a kill in the very first frame
    // is recorded.
    manager.UNIT_KILLED.Add(Action<UnitView*>(&record, &KillRecord::OnKilled));
    manager.CreatePlayer(*seeker, false);
    EXPECT_TRUE(seeker->HasOutline());
    EXPECT_EQ(seeker->gameObject().name, "Player");
    // Nothing calls Kill here. The frames have to run for the cone to notice the victim, with one
    // second as the limit.
    ASSERT_TRUE(world.StepUntil([&] { return !record.killed.empty(); }, 1.0f));
    EXPECT_EQ(record.killed, std::vector<UnitView*>{victim});
    EXPECT_TRUE(victim->IsDied());
    EXPECT_FALSE(victim->_radar);  // a human has none; a killed unit's radars are off
    EXPECT_NE(world.Arena().Cages().CageOf(victim), nullptr);
    manager.UNIT_KILLED.Remove(Action<UnitView*>(&record, &KillRecord::OnKilled));
}

TEST(ArenaUnitsTest, ADeadSeekerLosesItsRadars) {
    ArenaWorld world;
    UnitView* seeker = world.Arena().Hunters[0].Get();
    world.Manager().CreateEnemy(*seeker, false);
    EXPECT_TRUE(seeker->_radar->gameObject().ActiveSelf());
    EXPECT_EQ(seeker->gameObject().name, "Enemy");
    world.Manager().Kill(seeker);
    // The radar objects are switched off and not destroyed, which is why they can still be read
    // after the death.
    EXPECT_FALSE(seeker->_radar->gameObject().ActiveSelf());
    EXPECT_FALSE(seeker->_circleRadar->gameObject().ActiveSelf());
    EXPECT_EQ(seeker->GetAnimationType(), Game::AnimationType::Died);
    EXPECT_FALSE(seeker->_enemyBehaviour->Enabled());
    // The seen victim has to be cleared as well, or a dead seeker would go on reporting a target.
    EXPECT_EQ(seeker->GetSeenVictim(), nullptr);
}

TEST(ArenaUnitsTest, HearingKeepsTheNearestSound) {
    ArenaWorld world;
    Game::GameManager& manager = world.Manager();
    UnitView* seekerView = world.Arena().Hunters[0].Get();
    Game::EnemyController* seeker = manager.CreateEnemy(*seekerView, false);
    UnitView* victimView = world.Arena().Hiders[1].Get();
    Game::EnemyController* victim = manager.CreateEnemy(*victimView, true);
    // Taking the AI off stops the walking but not the hearing, so the distances in the comments
    // below stay true from (0, -5).
    seekerView->SetIsAI(false);  // it stays where it is
    seeker->SetPosition({0, -5});
    // The zero vector is what the field holds before any sound. The first sound is kept whatever
    // its distance, without being compared to that zero.
    EXPECT_EQ(seeker->LastHearVictim, engine::Vector2(0.0f));
    manager.FireSound({6, 0, -5});  // 6 m away: the first sound is kept
    EXPECT_EQ(seeker->LastHearVictim, engine::Vector2(6, -5));
    manager.FireSound({0, 0, -8});  // 3 m: nearer
    EXPECT_EQ(seeker->LastHearVictim, engine::Vector2(0, -8));
    // The newest sound does not win by being new; it has to be nearer than the one already kept.
    manager.FireSound({-5, 0, -5});  // 5 m: farther than the kept one
    EXPECT_EQ(seeker->LastHearVictim, engine::Vector2(0, -8));
    // The comparison is strict: at 3 m against 3 m the earlier sound stays, so equal distances do
    // not make the seeker switch back and forth.
    manager.FireSound({0, 0, -2});  // 3 m again: not nearer
    EXPECT_EQ(seeker->LastHearVictim, engine::Vector2(0, -8));
    EXPECT_EQ(victim->LastHearVictim, engine::Vector2(0.0f));  // victims do not listen
}

TEST(ArenaUnitsTest, ARotateByNodeOf90DegreesAt300PerSecondHandsOverAfterAThirdOfASecond) {
    ArenaWorld world;
    UnitView* unit = world.Arena().Hunters[0].Get();
    // The test graph is put in before CreateEnemy, so the new controller starts with it.
    unit->_enemyBehaviour->SetController(TwoNodeGraph(R"({"type": "RotateByNode", "_angle": 90})"), Game::Enemy::MakeNode);
    // A start of 10 degrees separates a relative turn from an absolute one: turning by 90 must end
    // at 100, while turning to 90 would fail below.
    unit->SetRotation(10);
    Game::EnemyController* enemy = world.Manager().CreateEnemy(*unit, false);
    Game::EnemyLiveState* state = LiveStateOf(*enemy);
    ASSERT_NE(state, nullptr);
    // The node is not entered at the moment of creation, so frames have to run first.
    ASSERT_TRUE(world.StepUntil([&] { return state->CurrentNode() != nullptr; }, 0.5f));
    auto* rotate = dynamic_cast<Game::Enemy::RotateByNode*>(state->CurrentNode());
    ASSERT_NE(rotate, nullptr);
    // The node works out its own duration from the angle and the table's rotate speed: 90 / 300 =
    // 0.3 seconds.
    EXPECT_FLOAT_EQ(rotate->_time, 0.3f);
    EXPECT_EQ(unit->GetAnimationType(), Game::AnimationType::Walk);
    const float start = engine::Time::GameTime();
    ASSERT_TRUE(world.StepUntil([&] { return dynamic_cast<Game::Enemy::TimeNode*>(state->CurrentNode()) != nullptr; }, 2.0f));
    const float took = engine::Time::GameTime() - start;
    EXPECT_GE(took, 0.3f - 1e-4f);
    // Three frames of slack, 0.05 seconds, cover the frame in which the end is noticed and the
    // change of state.
    EXPECT_LE(took, 0.3f + 3.0f / 60.0f);
    // At 300 degrees per second one frame of 1/60 second turns 5 degrees, so a single frame too
    // many would miss this tolerance by far.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(unit->Rotation(), 100.0f), 0.0f, 0.05f);
    EXPECT_EQ(unit->GetAnimationType(), Game::AnimationType::Idle);  // the finished node played Idle
    EXPECT_FLOAT_EQ(unit->_enemyBehaviour->Speed(), 0.0f);          // halted in the next node
}

TEST(ArenaUnitsTest, APathNodeEndsOnArrival) {
    ArenaWorld world;
    UnitView* unit = world.Arena().Hunters[0].Get();
    // The node's position is in 3D and its middle number is the height; the unit's 2D position
    // drops it, so the goal is compared as (8, -4).
    unit->_enemyBehaviour->SetController(TwoNodeGraph(R"({"type": "PathToNode", "_position": [8, 0, -4]})"),
                                         Game::Enemy::MakeNode);
    Game::EnemyController* enemy = world.Manager().CreateEnemy(*unit, false);
    Game::EnemyLiveState* state = LiveStateOf(*enemy);
    ASSERT_TRUE(world.StepUntil([&] { return dynamic_cast<Game::Enemy::PathToNode*>(state->CurrentNode()) != nullptr; }, 0.5f));
    // Measured only once the path node is current, so that it matches the start time taken next.
    const float distance = glm::length(unit->Position() - engine::Vector2(8, -4));
    const float start = engine::Time::GameTime();
    ASSERT_TRUE(world.StepUntil([&] { return dynamic_cast<Game::Enemy::TimeNode*>(state->CurrentNode()) != nullptr; }, 15.0f));
    // Not before the walk could have got there.
    EXPECT_GE(engine::Time::GameTime() - start, (distance - 0.2f) / enemy->Speed());
    // Arrival means coming close, not hitting the point exactly, which is also why the lower time
    // limit takes 0.2 m off the distance.
    EXPECT_LT(glm::length(unit->Position() - engine::Vector2(8, -4)), 0.15f);
    EXPECT_TRUE(unit->MeshAgent->IsStopped());  // the finished path node stopped its agent
}

TEST(ArenaUnitsTest, NodesDescribeThemselvesAndRefuseSettingsOutOfRange) {
    // One set of settings serves every type below. A node takes the entries it knows, and the
    // others do not make it fail.
    engine::StateBehaviourSettings settings;
    settings.Set("_time", 2.5);
    settings.Set("_angle", 45.0);
    settings.Set("_radius", 3.0);
    settings.Set("_position", engine::Vector3(1, 0, -2));
    const std::pair<const char*, const char*> cases[] = {
        {"TimeNode", "(TimeNode) Time: 2.5"},
        {"RotateToPlayerNode", "(RotateToPlayerNode) Time: 2.5"},
        {"RotateByNode", "(RotateByNode) Angle: 45"},
        {"PathToNode", "(PathToNode) Position: (1, 0, -2)"},
        {"GoToRandomPointInRadiusNode", "(GoToRandomPointInRadiusNode) Radius: 3"},
        {"GoToLastSeePlayerPositionNode", "(GoToLastSeePlayerPositionNode)"},
    };
    for (const auto& [type, text] : cases) {
        auto made = Game::Enemy::MakeNode(type, settings);
        // The factory returns a general behaviour, and the cast checks that it really made one of
        // the enemy nodes.
        auto* node = dynamic_cast<Game::Enemy::Node*>(made.get());
        ASSERT_NE(node, nullptr) << type;
        EXPECT_EQ(node->ToString(), text);
    }
    // An unknown type gives null, not an exception.
    EXPECT_EQ(Game::Enemy::MakeNode("Teleport", settings), nullptr);
    // The capture starts after the unknown type was tried, so the four errors counted below come
    // from the bad settings alone.
    engine::LogCapture log;
    // Entry i belongs to types[i], so both lists must keep the same order. The 0 beside _position
    // is only a filler, because that setting needs a vector and gets one in the loop. For _radius
    // the 0 is the tested value: a radius must be above zero.
    const std::pair<const char*, double> bad[] = {{"_time", -1}, {"_angle", 1e6}, {"_radius", 0}, {"_position", 0}};
    const char* types[] = {"TimeNode", "RotateByNode", "GoToRandomPointInRadiusNode", "PathToNode"};
    for (int i = 0; i < 4; ++i) {
        engine::StateBehaviourSettings wrong;
        if (std::string(bad[i].first) == "_position") wrong.Set("_position", engine::Vector3(1e5f, 0, 0));
        else wrong.Set(bad[i].first, bad[i].second);
        EXPECT_EQ(Game::Enemy::MakeNode(types[i], wrong), nullptr) << types[i];
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RotateByNode: _angle = 1000000 is outside"));
}

TEST(ArenaUnitsTest, RotateToPlayerFacesTheHeardPosition) {
    using Game::Enemy::RotateToPlayerNode;
    struct Case {
        engine::Vector2 heard;
        float heading;
    };
    // Headings run clockwise from +z, as seen in (5, 0) giving 90. The results are compared
    // through DeltaAngle, so it does not matter whether the left side comes out as 270 or -90.
    const Case cases[] = {{{0, 5}, 0}, {{5, 0}, 90}, {{0, -5}, 180}, {{-5, 0}, 270}, {{3, 3}, 45}};
    for (const Case& c : cases)
        EXPECT_NEAR(engine::Mathf::DeltaAngle(RotateToPlayerNode::HeadingTowards({0, 0}, c.heard), c.heading), 0.0f, 1e-3f)
            << c.heard.x << "," << c.heard.y;
}

TEST(ArenaUnitsTest, ThePlayerTurnsOnTheSpotAt180DegreesAndWalksAtHalfSpeedAt45) {
    ArenaWorld world;
    world.Arena().StartRound(Game::ArenaRole::Hide);
    world.Frames(2);
    UnitView* player = world.Arena().PlayerUnit();
    ASSERT_NE(player, nullptr);
    // The speed is read from the arena's own table, so retuning it does not break the expected
    // steps.
    const float speed = world.Arena().GameConfigTable().GetValue(Game::Config::GameParam::Speed);
    const float dt = 1.0f / 60.0f;
    struct Case {
        float stickDegrees;  // off the unit's facing (+z)
        float expectedStep;  // metres in one frame
    };
    // The step shrinks evenly with the angle: full at 0, half at 45 and none at 90 or beyond. A
    // cosine falloff would give about 0.71 at 45 degrees and fail.
    const Case cases[] = {{180, 0}, {45, 0.5f * speed * dt}, {0, speed * dt}, {90, 0}};
    for (const Case& c : cases) {
        // The sine goes to x and the cosine to y, so an angle of 0 pushes the stick along +z, the
        // way the unit faces after the reset.
        const float a = c.stickDegrees * engine::Mathf::Deg2Rad;
        world.HoldStick({std::sin(a), std::cos(a)});
        // Heading and position are put back for each case, because the frame before has turned the
        // unit and may have moved it.
        player->SetRotation(0);
        player->SetPosition({8, -2});
        world.Frames(1);
        EXPECT_NEAR(glm::length(player->Position() - engine::Vector2(8, -2)), c.expectedStep, 1e-3f) << c.stickDegrees;
        if (c.stickDegrees > 0) {
            // The unit must turn even in the cases where it makes no step.
            EXPECT_GT(std::fabs(engine::Mathf::DeltaAngle(0, player->Rotation())), 0.5f) << c.stickDegrees;
        }
        // The walk animation follows the stick and not the distance covered, so it also plays
        // while turning on the spot.
        EXPECT_EQ(player->GetAnimationType(), Game::AnimationType::Walk);
    }
    world.ReleaseStick();
    world.Frames(1);
    EXPECT_EQ(player->GetAnimationType(), Game::AnimationType::Idle);
}

// A round's end disposes the AI controllers while their units stay on the floor: the units'
// behaviour graphs stop with them, and a node entered later never acts through a disposed
// controller (the sanitizer pass catches any use of the freed one).
TEST(ArenaUnitsTest, ARoundsEndStopsTheNodesOfTheDisposedControllers) {
    ArenaWorld world;
    UnitView* unit = world.Arena().Hunters[0].Get();
    unit->_enemyBehaviour->SetController(TwoNodeGraph(R"({"type": "RotateByNode", "_angle": 90})"), Game::Enemy::MakeNode);
    Game::EnemyController* enemy = world.Manager().CreateEnemy(*unit, false);
    Game::EnemyLiveState* state = LiveStateOf(*enemy);
    ASSERT_NE(state, nullptr);
    // Waiting for a running node makes sure that Dispose cuts the turn off in the middle.
    ASSERT_TRUE(world.StepUntil([&] { return state->CurrentNode() != nullptr; }, 0.5f));
    // The controller and its state are gone after this call, so everything below reads only the
    // unit.
    world.Manager().Dispose();
    EXPECT_FALSE(unit->_enemyBehaviour->Enabled()) << "the graph stops with its controller";
    // Whatever starts the graph again later, its nodes enter with no controller of the old round.
    unit->_enemyBehaviour->SetEnabled(true);
    const float rotation = unit->Rotation();
    // The condition is never true, so this simply runs one second of frames, more than three times
    // the 0.3 seconds the whole turn would take.
    world.StepUntil([] { return false; }, 1.0f);
    EXPECT_FLOAT_EQ(unit->Rotation(), rotation) << "no node turned the unit for a gone controller";
}
