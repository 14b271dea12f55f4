/*
 * Carries out the steps of an AI unit's behaviour (waiting, turning, walking) while holding its
 * animator at speed 0. Entry freezes the animator, lets the unit's view announce the node and then
 * runs the node's own Enter(), which can by that time use an injected controller. Process()
 * measures progress by game time or by the navigation agent and hands over by raising the
 * animator's speed. MakeNode() builds the nodes from settings and refuses values out of range.
 */
#include "game/arena/Node.h"

#include <cmath>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/time/Time.h"
#include "game/arena/EnemyController.h"
#include "game/arena/GameManager.h"
#include "game/arena/UnitView.h"

namespace Game::Enemy {

namespace {

// Default stream formatting keeps the text short: 2.0f gives "2" and 1.5f gives "1.5".
std::string Number(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Null both for a missing controller and for a view that is gone, so callers need a single test.
UnitView* ViewOf(EnemyController* controller) { return controller ? controller->View() : nullptr; }

}  // namespace

// ---- Node

void Node::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&) {
    Animator = &animator;
    // The previous node's hand-over may have left the speed at 10000; without this reset
    // IsCompleted() would be true for the new node at once.
    animator.SetSpeed(0.0f);
    // The controller of an earlier entry may be gone (a round ended): only the enemy state that
    // takes the node now gives it one.
    _enemyController.Reset();
    // Has to come before Enter(): the injection set off here fills _enemyController, which the
    // turning and walking nodes read on entry.
    if (UnitView* view = animator.gameObject().GetComponent<UnitView>()) view->FireNodeEnter(this);
    Enter();
}

bool Node::IsCompleted() const { return Animator && Animator->Speed() > 0.0f; }

// Changes nothing but the speed, so the Process() that calls it still runs to its end.
void Node::NextNode() {
    if (Animator) Animator->SetSpeed(kHandOverSpeed);
}

std::string Node::ToString() const { return "(" + std::string(TypeName()) + ")"; }

void Node::DescribeInjection(Injection::FieldList& fields) { fields.Add(&Node::_enemyController); }

// ---- TimeNode

void TimeNode::Enter() { _endTime = engine::Time::GameTime() + _time; }

void TimeNode::Process() {
    // Entered at 12 s with _time 1.5, the node ends on the first step later than 13.5 s; at
    // exactly 13.5 s it still waits.
    if (engine::Time::GameTime() > _endTime) {
        Completed();
        NextNode();
    }
}

std::string TimeNode::ToString() const { return Node::ToString() + " Time: " + Number(_time); }

// ---- RotateToPlayerNode

void RotateToPlayerNode::DescribeInjection(Injection::FieldList& fields) {
    TimeNode::DescribeInjection(fields);
    fields.Add(&RotateToPlayerNode::_gameManager);
}

// Works on the vector from the heard point back to the unit, then turns the result into a heading
// where 0 is +z and 90 is +x. From (0, 0) a sound at (1, 0) gives atan2(0, -1) = 180, so -180 +
// 270 = 90. Results run from 90 to 450, so compare them through DeltaAngle.
float RotateToPlayerNode::HeadingTowards(const engine::Vector2& position, const engine::Vector2& heard) {
    return -std::atan2(position.y - heard.y, position.x - heard.x) * engine::Mathf::Rad2Deg + 270.0f;
}

void RotateToPlayerNode::Process() {
    // May already hand over; the unit still makes its turn for this step.
    TimeNode::Process();
    EnemyController* controller = Controller();
    UnitView* view = ViewOf(controller);
    if (!view) return;
    const float target = HeadingTowards(controller->Position(), controller->LastHearVictim);
    const float heading = view->Rotation();
    // The most the unit may turn in this step: 0.02 s at 180 degrees per second allows 3.6
    // degrees. A smaller remaining angle is taken whole, so the heading does not swing past the
    // target.
    const float limit = engine::Time::DeltaTime() * controller->RotationSpeed();
    const float step = engine::Mathf::Clamp(engine::Mathf::DeltaAngle(heading, target), -limit, limit);
    view->SetRotation(heading + step);
}

// ---- RotateByNode

void RotateByNode::Enter() {
    EnemyController* controller = Controller();
    UnitView* view = ViewOf(controller);
    _startAngle = view ? view->Rotation() : 0.0f;
    _startTime = engine::Time::GameTime();
    const float speed = controller ? controller->RotationSpeed() : 0.0f;
    // 90 degrees at 180 degrees per second take 0.5 s. A speed of zero, or no controller, gives 0,
    // which Process() treats as a turn already at its end.
    _time = speed > 0 ? _angle / speed : 0.0f;
    if (view) view->Walk();
}

void RotateByNode::Process() {
    UnitView* view = ViewOf(Controller());
    const float t = _time > 0 ? engine::Mathf::Clamp01((engine::Time::GameTime() - _startTime) / _time) : 1.0f;
    // Computed from the start angle instead of added up step by step, so the turn ends at exactly
    // _startAngle + _angle whatever the frame times were.
    if (view) view->SetRotation(_startAngle + _angle * t);
    if (t >= 1.0f) NextNode();
}

void RotateByNode::Dispose() {
    if (UnitView* view = ViewOf(Controller())) view->Idle();
}

std::string RotateByNode::ToString() const { return Node::ToString() + " Angle: " + Number(_angle); }

// ---- PathToNode

void PathToNode::GoTo(const engine::Vector3& destination) {
    UnitView* view = ViewOf(Controller());
    _meshAgent = view ? view->MeshAgent.Get() : nullptr;
    if (_meshAgent) {
        // Dispose() of an earlier walk leaves the agent stopped, so it must be released before it
        // can follow a new destination.
        _meshAgent->SetStopped(false);
        _meshAgent->SetDestination(destination);
    }
    if (view) view->Walk();
}

void PathToNode::Enter() { GoTo(_position); }

void PathToNode::Process() {
    // Without an agent (the unit lost it) there is nowhere to walk: hand over.
    if (!_meshAgent || (_meshAgent->RemainingDistance() <= 0.0f && !_meshAgent->PathPending())) NextNode();
}

// Drops the path as well as stopping, so no old route is left for the next walk, and forgets the
// agent, which GoTo() looks up afresh on each entry.
void PathToNode::Dispose() {
    if (_meshAgent) {
        _meshAgent->SetStopped(true);
        _meshAgent->ResetPath();
    }
    _meshAgent = nullptr;
    if (UnitView* view = ViewOf(Controller())) view->Idle();
}

std::string PathToNode::ToString() const {
    return Node::ToString() + " Position: (" + Number(_position.x) + ", " + Number(_position.y) + ", " +
           Number(_position.z) + ")";
}

// ---- GoToRandomPointInRadiusNode

void GoToRandomPointInRadiusNode::Enter() {
    // Only the direction is random: the point lies on the circle, not inside it. From (2, 3) with
    // radius 5, a = PI/2 gives x = 7, z = 3.
    const float a = engine::Random::Range(0.0f, 2.0f * engine::Mathf::PI);
    EnemyController* controller = Controller();
    const engine::Vector2 p = controller ? controller->Position() : engine::Vector2(0.0f);
    _position = engine::Vector3(p.x, 0.0f, p.y) + engine::Vector3(std::sin(a) * _radius, 0.0f, std::cos(a) * _radius);
    GoTo(_position);
}

std::string GoToRandomPointInRadiusNode::ToString() const { return Node::ToString() + " Radius: " + Number(_radius); }

// ---- GoToLastSeePlayerPositionNode

void GoToLastSeePlayerPositionNode::Enter() {
    // The heard position is copied once on entry, so later sounds do not redirect this walk.
    // Without a controller the zero position is never walked to: GoTo() finds no agent and
    // Process() hands over.
    EnemyController* controller = Controller();
    const engine::Vector2 heard = controller ? controller->LastHearVictim : engine::Vector2(0.0f);
    _position = {heard.x, 0.0f, heard.y};
    GoTo(_position);
}

// ---- Factory

namespace {

bool InRange(std::string_view type, std::string_view key, float value, float min, float max) {
    // Both bounds are allowed. A NaN fails both comparisons and is therefore refused too.
    if (value >= min && value <= max) return true;
    engine::Log::Error("behaviour node {}: {} = {} is outside {}..{}; the node is left out", type, key, value, min, max);
    return false;
}

}  // namespace

// All settings are read up front with defaults that lie within their ranges, but only those the
// requested type uses are checked, so a stray _radius cannot reject a TimeNode. Null means either
// a refused value, which is logged, or an unknown type, which is not.
std::unique_ptr<engine::StateBehaviour> MakeNode(std::string_view type, const engine::StateBehaviourSettings& settings) {
    const float time = settings.GetFloat("_time", 1.0f);
    const float angle = settings.GetFloat("_angle", 90.0f);
    const float radius = settings.GetFloat("_radius", 5.0f);
    const engine::Vector3 position = settings.GetVector3("_position", engine::Vector3(0.0f));
    if (type == "TimeNode" || type == "RotateToPlayerNode") {
        if (!InRange(type, "_time", time, 0.0f, 600.0f)) return nullptr;
        std::unique_ptr<TimeNode> node;
        if (type == "TimeNode") node = std::make_unique<TimeNode>();
        else node = std::make_unique<RotateToPlayerNode>();
        node->_time = time;
        return node;
    }
    if (type == "RotateByNode") {
        if (!InRange(type, "_angle", angle, 0.0f, 3600.0f)) return nullptr;
        auto node = std::make_unique<RotateByNode>();
        node->_angle = angle;
        return node;
    }
    if (type == "PathToNode") {
        if (!InRange(type, "_position.x", position.x, -200.0f, 200.0f) ||
            !InRange(type, "_position.y", position.y, -200.0f, 200.0f) ||
            !InRange(type, "_position.z", position.z, -200.0f, 200.0f))
            return nullptr;
        auto node = std::make_unique<PathToNode>();
        node->SetPosition(position);
        return node;
    }
    if (type == "GoToRandomPointInRadiusNode") {
        if (!InRange(type, "_radius", radius, 0.1f, 100.0f)) return nullptr;
        auto node = std::make_unique<GoToRandomPointInRadiusNode>();
        node->_radius = radius;
        return node;
    }
    if (type == "GoToLastSeePlayerPositionNode") return std::make_unique<GoToLastSeePlayerPositionNode>();
    return nullptr;
}

}  // namespace Game::Enemy
