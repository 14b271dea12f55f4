// The registry and the injector: exact run-time types, snapshots, marked fields.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include "engine/core/Log.h"

#include "game/core/Context.h"
#include "game/core/Injector.h"

using Injection::Context;
using Injection::Injector;

namespace {

// Installs plain stack objects in a Context and lets an Injector fill the marked fields of Unit
// and Scout from it. The Context maps a run-time type to one object pointer, and the Injector
// looks up each field's type there, using a field list it caches per type. Objects therefore have
// to be installed before the injection that needs them. Child contexts and child injectors are
// checked for what they take over from the parent and what they keep to themselves.
struct Radar {
    int range = 5;
};
struct Clock {};

class Unit : public Injection::Injectable {
public:
    Radar* RadarSeen() const { return radar.Get(); }
    Clock* ClockSeen() const { return clock.Get(); }

protected:
    // Runs only when a field list has to be built, so the counter tells whether the cache was
    // used. Radar is listed before Clock, and the test with a missing radar depends on that order.
    void DescribeInjection(Injection::FieldList& fields) override {
        ++describeCalls;
        fields.Add(&Unit::radar);
        fields.Add(&Unit::clock);
    }

private:
    Inject<Radar> radar;
    Inject<Clock> clock;

public:
    static inline int describeCalls = 0;
};

// Adds no members, but it is a run-time type of its own and so gets its own field list.
class Scout : public Unit {};

// The virtual destructor makes the type polymorphic, without which typeid through a Base pointer
// would give Base and not Derived.
struct Base {
    virtual ~Base() = default;
};
struct Derived : Base {};

}  // namespace

TEST(InjectionTest, ObjectsAreFoundUnderTheirExactRunTimeType) {
    Context context;
    Derived derived;
    Base* asBase = &derived;
    context.Install(asBase);
    EXPECT_EQ(context.Get<Derived>(), &derived);
    EXPECT_THROW(context.Get<Base>(), std::out_of_range);
    // A new context already holds itself, which is why the object counts in later tests are one
    // higher than what they install.
    EXPECT_EQ(context.Get<Context>(), &context);
    context.Uninstall(asBase);
    EXPECT_THROW(context.Get<Derived>(), std::out_of_range);
}

TEST(InjectionTest, InstallingTheSameTypeTwiceKeepsTheLaterObject) {
    Context context;
    Radar first, second;
    context.Install(&first);
    context.Install(&second);
    EXPECT_EQ(context.Get<Radar>(), &second);
    EXPECT_EQ(context.Objects().size(), 2u);  // itself and one radar
}

TEST(InjectionTest, AChildIsASnapshotOfItsParent) {
    Context parent;
    Radar before, after;
    parent.Install(&before);
    // The copy is taken here, so neither the clock nor the second radar installed in the parent
    // afterwards reaches the child. Only the Context entry differs from the start, as each context
    // answers with itself.
    Context child(parent);
    Clock late;
    parent.Install(&late);
    parent.Install(&after);
    EXPECT_EQ(child.Get<Radar>(), &before);
    EXPECT_THROW(child.Get<Clock>(), std::out_of_range);
    EXPECT_EQ(child.Get<Context>(), &child);
    EXPECT_EQ(parent.Get<Context>(), &parent);
}

TEST(InjectionTest, ApplyInstallInjectsEveryStoredObject) {
    Context context;
    Injector injector(context);
    Radar radar;
    Clock clock;
    Unit unit;
    Scout scout;
    // The injector is installed along with the rest because ApplyInstall finds it in the registry;
    // the next test shows the exception when it is absent.
    context.Install(&injector, &radar, &clock, &unit, &scout);
    context.ApplyInstall();
    EXPECT_EQ(unit.RadarSeen(), &radar);
    EXPECT_EQ(scout.ClockSeen(), &clock);
}

TEST(InjectionTest, ApplyInstallWithoutAnInjectorFails) {
    Context context;
    Unit unit;
    context.Install(&unit);
    EXPECT_THROW(context.ApplyInstall(), std::out_of_range);
}

TEST(InjectionTest, FieldsAreDescribedOncePerRunTimeType) {
    Context context;
    Injector injector(context);
    Radar radar;
    Clock clock;
    context.Install(&radar, &clock);
    Unit a, b;
    Scout scout;
    // The counter is static and keeps what earlier tests added, so it is reset before the exact
    // count below.
    Unit::describeCalls = 0;
    injector.Inject(&a);
    injector.Inject(&b);
    // Passed as a Unit pointer, yet looked up as Scout. The units a and b share one description
    // and the scout causes the second.
    injector.Inject(static_cast<Unit*>(&scout));
    EXPECT_EQ(Unit::describeCalls, 2);  // Unit, then Scout
    EXPECT_EQ(scout.RadarSeen(), &radar);
}

TEST(InjectionTest, AMissingTypeStopsTheInjectionOfThatObject) {
    Context context;
    Injector injector(context);
    Clock clock;
    context.Install(&clock);  // no radar: the first marked field fails
    Unit unit;
    EXPECT_THROW(injector.Inject(&unit), std::out_of_range);
    // The clock is available but comes after the radar in the list, so the exception leaves it
    // unset.
    EXPECT_EQ(unit.ClockSeen(), nullptr);
}

TEST(InjectionTest, ObjectsWithoutMarkedFieldsAreLeftAloneAndCached) {
    Context context;
    Injector injector(context);
    Radar radar;
    radar.range = 9;
    injector.Inject(&radar);
    // A null object has to pass without an exception.
    injector.Inject(static_cast<Radar*>(nullptr));
    EXPECT_EQ(radar.range, 9);
    // The empty list is stored as well, so a type without marked fields is also remembered after
    // its first injection.
    ASSERT_EQ(injector.CachedFields().count(typeid(Radar)), 1u);
    EXPECT_TRUE(injector.CachedFields().at(typeid(Radar)).Fields().empty());
    EXPECT_EQ(injector.Get<Context>(), &context);
}

TEST(InjectionTest, AChildInjectorSharesItsParentsFieldListsButReadsItsOwnRegistry) {
    Context root;
    Injector rootInjector(root);
    Radar near, far;
    Clock clock;
    root.Install(&rootInjector, &near, &clock);
    Unit warmUp;
    rootInjector.Describe(warmUp);  // read once, no field set
    EXPECT_EQ(warmUp.RadarSeen(), nullptr);
    // Taken as a baseline, since the static counter also holds the calls of other tests.
    const int described = Unit::describeCalls;

    Context child(root);
    Injector childInjector(child, &rootInjector);
    // Replaces the radar the child copied from the root, while the clock stays the inherited one.
    // That makes it visible which registry a field was read from.
    child.Install(&childInjector, &far);
    Unit unit;
    childInjector.Inject(&unit);
    EXPECT_EQ(Unit::describeCalls, described);  // the parent's list served
    EXPECT_EQ(unit.RadarSeen(), &far);          // from the child's registry
    EXPECT_EQ(unit.ClockSeen(), &clock);
    EXPECT_EQ(&childInjector.CachedFields(), &rootInjector.CachedFields());

    // An injector of its own reads the list again.
    Injector alone(child);
    Unit other;
    alone.Inject(&other);
    EXPECT_EQ(Unit::describeCalls, described + 1);
    EXPECT_EQ(root.Get<Radar>(), &near);  // the child's install left the parent as it was
}

// Each N is a separate type, which is needed to fill a registry that keeps one object per type.
template <int N>
struct Numbered {};

template <int... N>
void InstallNumbered(Context& context, std::integer_sequence<int, N...>) {
    // Static, so the objects outlive the call; the context keeps only their addresses.
    static std::tuple<Numbered<N>...> objects;
    (context.Install(&std::get<N>(objects)), ...);
}

TEST(InjectionTest, ARegistryHoldsItsCapacityOfTypesAndRefusesMoreWithAMessage) {
    Context context;  // holds itself
    engine::LogCapture log;
    // Tries one type more than fits, because the context itself takes a place. With a capacity of
    // 4, numbers 0, 1 and 2 would go in and 3 would be refused.
    InstallNumbered(context, std::make_integer_sequence<int, static_cast<int>(Context::kCapacity)>());
    EXPECT_EQ(context.Objects().size(), Context::kCapacity);
    EXPECT_TRUE(context.Contains(typeid(Numbered<0>)));
    EXPECT_TRUE(context.Contains(typeid(Numbered<static_cast<int>(Context::kCapacity) - 2>)));
    EXPECT_FALSE(context.Contains(typeid(Numbered<static_cast<int>(Context::kCapacity) - 1>)));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "holds " + std::to_string(Context::kCapacity) + " types at most"));
    // Taking one out makes room again, and the order of the rest is kept.
    Numbered<0> first;
    // This is not the object that was installed, only one of the same type; removal goes by type.
    context.Uninstall(&first);
    EXPECT_FALSE(context.Contains(typeid(Numbered<0>)));
    // Position 0 is the context's own entry, so Numbered<1> has moved up into the place that
    // Numbered<0> left.
    EXPECT_EQ(*context.Objects()[1].type, typeid(Numbered<1>));
    Numbered<static_cast<int>(Context::kCapacity) - 1> last;
    context.Install(&last);
    EXPECT_EQ(context.Get<decltype(last)>(), &last);
}
