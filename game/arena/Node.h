#pragma once
// The behaviour nodes of the AI units: state behaviours of a unit's behaviour animator. The
// graph (assets/arena/*_behaviour.json) decides their order; each node halts the graph while it
// runs and lets it move on when it is done:
//  1. entering a state with a node stores the animator, sets its speed to 0 (the graph halts
//     there) and tells the unit's view (FireNodeEnter), whose running enemy state makes the node
//     current and injects it (this gives _enemyController and _gameManager);
//  2. the enemy state calls Process() on every step while the node is not completed (a node is
//     completed once the animator's speed is above 0);
//  3. NextNode() sets the speed to 10000, so that the graph leaves the state through its authored
//     transition at its next step; the enemy state then disposes the finished node.
// Times are seconds of game time, angles degrees, distances metres.
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/StateBehaviour.h"
#include "engine/core/Math.h"
#include "engine/nav/NavAgent.h"
#include "game/core/Inject.h"

namespace Game {
class EnemyController;
class GameManager;
}  // namespace Game

namespace Game::Enemy {

class Node : public engine::StateBehaviour, public Injection::Injectable {
public:
    // The speed NextNode gives the animator.
    static constexpr float kHandOverSpeed = 10000.0f;
    // The animator that entered the node's state (null before the first entry).
    engine::Animator* Animator = nullptr;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) final;
    // True once the animator moves again (NextNode, or anyone else who set a speed).
    bool IsCompleted() const;
    // One step of the running node.
    virtual void Process() {}
    // The node stops being current (its work is undone: agents stopped, Idle played).
    virtual void Dispose() {}
    // "(" + the type name + ")" and the node's setting.
    virtual std::string ToString() const;
    virtual std::string_view TypeName() const { return "Node"; }

protected:
    // The node's own entry, after the common one.
    virtual void Enter() {}
    void NextNode();
    // The unit's controller (null when no enemy state took the node).
    EnemyController* Controller() const { return _enemyController.Get(); }
    void DescribeInjection(Injection::FieldList& fields) override;

    Inject<EnemyController> _enemyController;
};

// Waits _time seconds.
class TimeNode : public Node {
public:
    float _time = 1.0f;
    float _endTime = 0.0f;

    void Process() override;
    std::string ToString() const override;
    std::string_view TypeName() const override { return "TimeNode"; }

protected:
    void Enter() override;
    // Runs when the time is over, before the hand-over (nothing here).
    virtual void Completed() {}
};

// Waits _time seconds while turning towards the last position the unit heard.
class RotateToPlayerNode : public TimeNode {
public:
    void Process() override;
    std::string_view TypeName() const override { return "RotateToPlayerNode"; }
    // The heading (degrees) that faces `heard` from `position` (arena plane, x and z).
    static float HeadingTowards(const engine::Vector2& position, const engine::Vector2& heard);

protected:
    void DescribeInjection(Injection::FieldList& fields) override;
    Inject<GameManager> _gameManager;
};

// Turns by _angle degrees at the unit's rotation speed, walking on the spot.
class RotateByNode : public Node {
public:
    float _angle = 90.0f;
    float _time = 0.0f;
    float _startAngle = 0.0f;
    float _startTime = 0.0f;

    void Process() override;
    void Dispose() override;
    std::string ToString() const override;
    std::string_view TypeName() const override { return "RotateByNode"; }

protected:
    void Enter() override;
};

// Walks to _position through the unit's navigation agent; done on arrival.
class PathToNode : public Node {
public:
    engine::Vector3 Position() const { return _position; }
    void SetPosition(const engine::Vector3& position) { _position = position; }

    void Process() override;
    void Dispose() override;
    std::string ToString() const override;
    std::string_view TypeName() const override { return "PathToNode"; }

protected:
    void Enter() override;
    // Sends the agent to `destination` and plays Walk.
    void GoTo(const engine::Vector3& destination);
    engine::Vector3 _position{0.0f};
    engine::NavAgent* _meshAgent = nullptr;
};

// Walks to a random point _radius metres away.
class GoToRandomPointInRadiusNode : public PathToNode {
public:
    float _radius = 5.0f;
    std::string ToString() const override;
    std::string_view TypeName() const override { return "GoToRandomPointInRadiusNode"; }

protected:
    void Enter() override;
};

// Walks to the last position the unit heard.
class GoToLastSeePlayerPositionNode : public PathToNode {
public:
    std::string ToString() const override { return Node::ToString(); }
    std::string_view TypeName() const override { return "GoToLastSeePlayerPositionNode"; }

protected:
    void Enter() override;
};

// Makes the nodes named in behaviour graph files; settings outside their range (_time 0-600 s,
// _angle 0-3600 degrees, _radius 0.1-100 m, _position within 200 m) are logged with the node
// type and the setting, and the node is not made.
std::unique_ptr<engine::StateBehaviour> MakeNode(std::string_view type, const engine::StateBehaviourSettings& settings);

}  // namespace Game::Enemy
