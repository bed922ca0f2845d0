/*
 * Tests the tree of objects, their components and the references to them. Most tests use probes,
 * which write a line per callback into a journal, and compare that with the order expected.
 * Creating and activating call Awake and OnEnable at once, while Start, Update and LateUpdate wait
 * for a step of the engine. Destroying takes a target out of searches and references at once, and
 * the step that follows frees its memory. Component searches are checked against a plain list kept
 * beside the object. The last tests cover names, sibling order and world poses.
 */
#include "engine/SceneGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/tests/CoreTestSupport.h"

using coretest::Journal;
using coretest::Lines;
using coretest::Probe;
using engine::Object;

namespace {

class LifeCycle : public ::testing::Test {
protected:
    Journal j;  // outlives the engine: teardown destroys probes that write into it
    engine::TestEngine eng;
};

// Awake and OnEnable run inside AddComponent, before any step. Start waits for the loop and comes
// once, ahead of the first Update.
TEST_F(LifeCycle, ActiveObjectWakesAtOnceAndStartsBeforeFirstUpdate) {
    Object* o = Object::Create("o");
    o->AddComponent<Probe>(j, "a");
    EXPECT_EQ(j.lines, (Lines{"a.Awake", "a.OnEnable"}));
    eng.Step();
    eng.Step();
    EXPECT_EQ(j.lines,
              (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

// The child is active by itself but not in the hierarchy, and that second state is what holds
// Awake back. Activating the parent delivers Awake and OnEnable within the call.
TEST_F(LifeCycle, InactiveParentDefersAwakeUntilFirstActivation) {
    Object* parent = Object::Create("parent");
    parent->SetActive(false);
    Object* child = Object::Create("child", parent);
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    child->AddComponent<Probe>(j, "c");
    eng.Step();
    EXPECT_TRUE(j.lines.empty());

    parent->SetActive(true);
    EXPECT_EQ(j.lines, (Lines{"c.Awake", "c.OnEnable"}));
    eng.Step();
    // Switching off and on between two frames gives OnDisable and OnEnable again, but no second
    // Awake or Start.
    parent->SetActive(false);
    parent->SetActive(true);
    eng.Step();
    EXPECT_EQ(j.lines, (Lines{"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate", "c.OnDisable",
                              "c.OnEnable", "c.Update", "c.LateUpdate"}));
}

// Awake depends on the object being active, OnEnable and Start on the component being enabled too.
// The object is inactive while the probe is added, so that it can be disabled before it would have
// been enabled for the first time.
TEST_F(LifeCycle, DisabledComponentWakesButStartsOnlyOnceEnabled) {
    Object* o = Object::Create("o");
    o->SetActive(false);
    auto* p = o->AddComponent<Probe>(j, "p");
    p->SetEnabled(false);
    o->SetActive(true);
    eng.Step();
    EXPECT_EQ(j.lines, (Lines{"p.Awake"}));
    p->SetEnabled(true);
    eng.Step();
    p->SetEnabled(false);
    eng.Step();
    EXPECT_EQ(j.lines, (Lines{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate", "p.OnDisable"}));
}

// A component added from an Update gets Awake and OnEnable in that call but takes no further part
// in the frame, not even in LateUpdate. In the next frame its Start comes before the Update of the
// older component, so starting is a pass of its own ahead of the updates.
TEST_F(LifeCycle, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Probe {
        using Probe::Probe;
        void Update() override {
            Probe::Update();
            if (!spawned) {
                spawned = true;
                AddComponent<Probe>(_journal, "late");
            }
        }
        bool spawned = false;
    };
    Object::Create("o")->AddComponent<Spawner>(j, "s");
    eng.Step();
    EXPECT_EQ(j.lines,
              (Lines{"s.Awake", "s.OnEnable", "s.Start", "s.Update", "late.Awake", "late.OnEnable", "s.LateUpdate"}));
    j.Clear();
    eng.Step();
    EXPECT_EQ(j.lines, (Lines{"late.Start", "s.Update", "late.Update", "s.LateUpdate", "late.LateUpdate"}));
}

struct Single : Probe {
    using Probe::Probe;
    // Shared by all instances and kept between tests, so a test has to set it to null before it
    // makes the first one.
    static inline Single* instance = nullptr;
    void Awake() override {
        Probe::Awake();
        if (instance && instance != this) {
            // Destroying itself here leaves the object valid until the end of the frame, so
            // returning normally is fine. The return matters: without it the duplicate would take
            // the place of the first instance.
            engine::Destroy(this);
            return;
        }
        instance = this;
    }
    void OnDestroy() override {
        Probe::OnDestroy();
        // The duplicate gets OnDestroy as well. Without this comparison it would clear the pointer
        // to the instance that stays.
        if (instance == this) instance = nullptr;
    }
};

TEST_F(LifeCycle, SecondInstanceDestroyingItselfInAwakeNeverEnables) {
    Single::instance = nullptr;
    Object* o = Object::Create("o");
    auto* first = o->AddComponent<Single>(j, "first");
    Object::Create("other")->AddComponent<Single>(j, "second");
    eng.Step();
    EXPECT_EQ(Single::instance, first);
    // No OnDisable for the second one: that callback pairs with OnEnable, which it did not get.
    EXPECT_EQ(j.With("second."), (Lines{"second.Awake", "second.OnDestroy"}));
    EXPECT_EQ(j.With("first."),
              (Lines{"first.Awake", "first.OnEnable", "first.Start", "first.Update", "first.LateUpdate"}));
    engine::Destroy(o);
    // No step is needed in between, because OnDestroy runs inside Destroy.
    EXPECT_EQ(Single::instance, nullptr);
}

TEST_F(LifeCycle, CallbackExceptionIsLoggedWithClassTagAndFrameGoesOn) {
    struct Faulty : engine::Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    engine::LogCapture log;
    // The failing component is made first and both have the same execution order, so its exception
    // comes before the update of the probe. The probe updating in the same frame shows that the
    // loop went on.
    Object::Create("a")->AddComponent<Faulty>();
    auto* p = Object::Create("b")->AddComponent<Probe>(j, "p");
    (void)p;
    eng.Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[Faulty] Update failed: boom"));
    EXPECT_EQ(j.With("p.Update"), (Lines{"p.Update"}));
}

struct SiblingKiller : Probe {
    using Probe::Probe;
    Object* victim = nullptr;
    void OnEnable() override {
        Probe::OnEnable();
        if (victim) engine::Destroy(victim);
        // Cleared so that a later OnEnable does not hand over a pointer to freed memory.
        victim = nullptr;
    }
};

// The tree is built under an inactive root, so no callback runs until the one activation at the
// end. During that walk the first child destroys the second and the third gains a child, which
// means the walk cannot rely on a list of children that stays as it was.
TEST_F(LifeCycle, ActivationReachesEveryoneWhenCallbacksChangeTheTree) {
    Object* root = Object::Create("root");
    root->SetActive(false);
    Object* a = Object::Create("a", root);
    Object* b = Object::Create("b", root);
    Object* c = Object::Create("c", root);
    a->AddComponent<SiblingKiller>(j, "a")->victim = b;
    b->AddComponent<Probe>(j, "b");
    c->AddComponent<Probe>(j, "c");
    struct Spawner : Probe {
        using Probe::Probe;
        void OnEnable() override {
            Probe::OnEnable();
            Object::Create("spawned", &GetObject())->AddComponent<Probe>(_journal, "spawned");
        }
    };
    c->AddComponent<Spawner>(j, "c2");
    // b is destroyed before the walk reaches it, so it gets neither Awake nor OnDestroy. The
    // spawned object wakes inside the OnEnable of c2 and must not be woken a second time when the
    // walk goes on.
    root->SetActive(true);
    EXPECT_EQ(j.lines, (Lines{"a.Awake", "a.OnEnable", "c.Awake", "c.OnEnable", "c2.Awake", "c2.OnEnable",
                              "spawned.Awake", "spawned.OnEnable"}));
    EXPECT_EQ(root->ChildCount(), 2u);
}

// --- execution order -------------------------------------------------------------

template <int Order>
struct Ordered : Probe {
    // The order belongs to the class and is known at compile time, so components with different
    // orders need different classes. Hence a template over the number.
    static constexpr int ExecutionOrder = Order;
    using Probe::Probe;
};

// The order spans objects: the component with -1000 is on an object made later and still updates
// first. Those with equal numbers keep the order in which they were made, as zero1 and zero2 show.
TEST_F(LifeCycle, UpdateRunsByExecutionOrderThenCreationOrder) {
    Object* o = Object::Create("o");
    o->AddComponent<Ordered<0>>(j, "zero1");
    o->AddComponent<Ordered<-100>>(j, "targeting");
    Object::Create("late")->AddComponent<Ordered<-1000>>(j, "network");
    o->AddComponent<Ordered<0>>(j, "zero2");
    o->AddComponent<Ordered<-300>>(j, "touch");
    o->AddComponent<Ordered<100>>(j, "after");
    EXPECT_EQ(engine::detail::ExecutionOrderOf<Probe>(), 0);
    j.Clear();
    eng.Step();
    Lines updates;
    for (const auto& l : j.lines) {
        // The dot is part of the compared text. ".Update" has 7 characters, and the last 7 of
        // "zero1.LateUpdate" are "eUpdate", so the late updates are left out.
        if (l.size() > 7 && l.compare(l.size() - 7, 7, ".Update") == 0) updates.push_back(l);
    }
    EXPECT_EQ(updates, (Lines{"network.Update", "touch.Update", "targeting.Update", "zero1.Update", "zero2.Update",
                              "after.Update"}));
    EXPECT_EQ(o->GetComponent<Ordered<-300>>()->GetExecutionOrder(), -300);
}

TEST_F(LifeCycle, ComponentsAddedLaterMergeIntoTheOrderOfThoseThere) {
    // Returns the updates written since the last call, since it empties the journal before it
    // returns.
    auto updates = [this] {
        Lines out;
        for (const auto& l : j.lines) {
            if (l.size() > 7 && l.compare(l.size() - 7, 7, ".Update") == 0) out.push_back(l);
        }
        j.Clear();
        return out;
    };
    Object* o = Object::Create("o");
    o->AddComponent<Ordered<0>>(j, "zero1");
    o->AddComponent<Ordered<-100>>(j, "early1");
    o->AddComponent<Ordered<100>>(j, "late1");
    eng.Step();
    j.Clear();
    // A second wave, in a frame of its own, with orders below, among and above those there.
    Object* p = Object::Create("p");
    // The new ones are made out of order on purpose. After sorting, each stands behind the older
    // ones with the same number: early2 after early1, late2 after late1, with zero2 and zero3
    // after zero1 in the order they were made.
    p->AddComponent<Ordered<100>>(j, "late2");
    p->AddComponent<Ordered<0>>(j, "zero2");
    p->AddComponent<Ordered<-1000>>(j, "first");
    p->AddComponent<Ordered<-100>>(j, "early2");
    p->AddComponent<Ordered<0>>(j, "zero3");
    eng.Step();
    EXPECT_EQ(updates(), (Lines{"first.Update", "early1.Update", "early2.Update", "zero1.Update", "zero2.Update",
                                "zero3.Update", "late1.Update", "late2.Update"}));
    // A wave that only adds behind the end, and one destroyed before its first frame.
    o->AddComponent<Ordered<100>>(j, "late3");
    // Destroyed before the step that would have started it. No line of it may turn up among the
    // updates, and its neighbours have to stay in place.
    engine::Destroy(p->AddComponent<Ordered<-100>>(j, "gone"));
    eng.Step();
    EXPECT_EQ(updates(), (Lines{"first.Update", "early1.Update", "early2.Update", "zero1.Update", "zero2.Update",
                                "zero3.Update", "late1.Update", "late2.Update", "late3.Update"}));
}

// --- finding components by type ------------------------------------------------------

struct Hull : engine::Component {};
struct Sail : Hull {};
struct Mast : engine::Component {};
// Has no Component base, so a search for it has to look across from the component to another base
// of the same object.
struct Steerable {
    virtual ~Steerable() = default;
    virtual int Helm() const = 0;
};
struct Rudder : Mast, Steerable {
    int Helm() const override { return 7; }
};
// Each number gives a class of its own with nothing in it, a cheap way to get many distinct
// component types.
template <int N>
struct Numbered : engine::Component {};
// Layouts where the asked-for class does not start where the Component does:
// a base before the Component base, and a Component shared as a virtual base.
struct Keel {
    virtual ~Keel() = default;
    int depth = 3;
};
struct Ballast : Keel, engine::Component {};
// The virtual base means Deck and Cabin share one Component inside a Quarterdeck. C++ allows no
// static_cast from a virtual base down to a derived class, so such a component can be reached from
// a Component pointer only by a cast made at run time.
struct Deck : virtual engine::Component {
    int planks = 5;
};
struct Cabin : virtual engine::Component {
    int bunks = 2;
};
struct Quarterdeck : Deck, Cabin {};

// The comma fold adds the classes in rising order, so on an object that was empty before,
// Numbered<N> stands at place N.
template <int... N>
void AddNumbered(Object& o, std::integer_sequence<int, N...>) {
    (o.AddComponent<Numbered<N>>(), ...);
}
// Relies on the places that AddNumbered gives on an empty object: the search for class N must
// return the component at place N. The fold stops at the first mismatch.
template <int... N>
bool FindsEachNumbered(const Object& o, std::integer_sequence<int, N...>) {
    return ((o.GetComponent<Numbered<N>>() == o.GetComponentAt(static_cast<std::size_t>(N))) && ...);
}

// The object holds Mast, Sail, Hull and Rudder in this order. A search for a base returns the
// first component that fits, so asking for Hull gives the Sail, which stands before the plain
// Hull.
TEST_F(LifeCycle, GetComponentFindsBasesExactTypesAndInterfacesAgainAndAgain) {
    Object* o = Object::Create("o");
    Mast* mast = o->AddComponent<Mast>();
    Sail* sail = o->AddComponent<Sail>();
    Hull* hull = o->AddComponent<Hull>();
    Rudder* rudder = o->AddComponent<Rudder>();
    Object* other = Object::Create("other");
    Hull* onlyHull = other->AddComponent<Hull>();
    // Asked more than once, so that remembered answers are used as well.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(o->GetComponent<Hull>(), sail);  // the first component that is a Hull
        EXPECT_EQ(o->GetComponent<Sail>(), sail);
        EXPECT_EQ(other->GetComponent<Sail>(), nullptr);  // a Hull is not a Sail
        EXPECT_EQ(other->GetComponent<Hull>(), onlyHull);
        EXPECT_EQ(o->GetComponent<Mast>(), mast);
        EXPECT_EQ(o->GetComponent<Rudder>(), rudder);
        Steerable* steer = o->GetComponent<Steerable>();
        ASSERT_NE(steer, nullptr);
        EXPECT_EQ(steer->Helm(), 7);
        // A miss has to be kept apart by class: the same question about an object with a Rudder
        // has just been answered with a pointer.
        EXPECT_EQ(other->GetComponent<Steerable>(), nullptr);
        EXPECT_EQ(o->GetComponents<Hull>(), (std::vector<Hull*>{sail, hull}));
        EXPECT_EQ(o->GetComponents<Mast>(), (std::vector<Mast*>{mast, rudder}));
    }
    // More classes than any small table holds: each is still told apart.
    Object* crowd = Object::Create("crowd");
    // Makes the numbers 0 to 69. Numbered<70> is a class that was not added, so the search for it
    // further down must come back empty.
    constexpr auto many = std::make_integer_sequence<int, 70>{};
    AddNumbered(*crowd, many);
    EXPECT_TRUE(FindsEachNumbered(*crowd, many));
    EXPECT_TRUE(FindsEachNumbered(*crowd, many));
    EXPECT_EQ(crowd->GetComponent<Hull>(), nullptr);
    EXPECT_EQ(crowd->GetComponent<Numbered<70>>(), nullptr);

    Object* odd = Object::Create("odd");
    Ballast* ballast = odd->AddComponent<Ballast>();
    Quarterdeck* quarterdeck = odd->AddComponent<Quarterdeck>();
    for (int round = 0; round < 3; ++round) {
        Keel* keel = odd->GetComponent<Keel>();
        // The cast shifts the pointer to the Keel part of the Ballast. The search must return this
        // same shifted address and not that of the Component part.
        EXPECT_EQ(keel, static_cast<Keel*>(ballast));
        ASSERT_NE(keel, nullptr);
        EXPECT_EQ(keel->depth, 3);
        EXPECT_EQ(odd->GetComponent<Ballast>(), ballast);
        Deck* deck = odd->GetComponent<Deck>();
        Cabin* cabin = odd->GetComponent<Cabin>();
        EXPECT_EQ(deck, static_cast<Deck*>(quarterdeck));
        EXPECT_EQ(cabin, static_cast<Cabin*>(quarterdeck));
        ASSERT_NE(deck, nullptr);
        ASSERT_NE(cabin, nullptr);
        // Reads 5 planks and 2 bunks through the pointers found. A pointer to the wrong part of
        // the Quarterdeck would read something else.
        EXPECT_EQ(deck->planks + cabin->bunks, 7);
        EXPECT_EQ(odd->GetComponent<Quarterdeck>(), quarterdeck);
        EXPECT_EQ(odd->GetComponent<Hull>(), nullptr);
        EXPECT_EQ(o->GetComponent<Keel>(), nullptr);
        EXPECT_EQ(o->GetComponent<Deck>(), nullptr);
    }
}

// The five classes of the crowd below, by kind: what each search must find.
enum Kind { KHull, KSail, KMast, KRudder, KBallast };
// Takes the kind modulo 5, so callers can pass a running number: 7 makes a Mast, just as 2 does.
// The result is converted to the Component part, which need not start where the whole object does.
engine::Component* AddKind(Object& o, int kind) {
    switch (kind % 5) {
    case KHull:
        return o.AddComponent<Hull>();
    case KSail:
        return o.AddComponent<Sail>();
    case KMast:
        return o.AddComponent<Mast>();
    case KRudder:
        return o.AddComponent<Rudder>();
    default:
        return o.AddComponent<Ballast>();
    }
}
// One entry of the model, the plain list that searches are compared with. The kind is stored
// already reduced to 0 to 4, because ModelOf compares it without a modulo.
struct Slot {
    engine::Component* component;
    int kind;
};
// The components of the model whose kind is one of kinds, in order, as T.
template <typename T>
std::vector<T*> ModelOf(const std::vector<Slot>& model, std::initializer_list<int> kinds) {
    std::vector<T*> out;
    for (const Slot& s : model) {
        // The kinds decide what belongs in the result; the cast only turns the pointer into a T.
        // It has to be a dynamic_cast, since Steerable and Keel are unrelated to Component and are
        // reached across the whole object.
        if (std::find(kinds.begin(), kinds.end(), s.kind) != kinds.end()) out.push_back(dynamic_cast<T*>(s.component));
    }
    return out;
}
// Gives null when nothing fits, the same answer that GetComponent gives for a miss.
template <typename T>
T* FirstOf(const std::vector<Slot>& model, std::initializer_list<int> kinds) {
    auto all = ModelOf<T>(model, kinds);
    return all.empty() ? nullptr : all.front();
}
// Compares the list itself and then each kind of search with the model. The lists of kinds spell
// out the inheritance by hand: Hull is met by Hull and Sail, Mast by Mast and Rudder. A new kind
// has to be entered in each list whose class it derives from.
void ExpectSearchesMatch(const Object& o, const std::vector<Slot>& model) {
    // The counts have to agree before places are compared. A failure leaves this helper only, and
    // the calling test goes on.
    ASSERT_EQ(o.ComponentCount(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i) EXPECT_EQ(o.GetComponentAt(i), model[i].component) << i;
    // One place past the end gives null, which also covers an object without components.
    EXPECT_EQ(o.GetComponentAt(model.size()), nullptr);
    EXPECT_EQ(o.GetComponent<Hull>(), (FirstOf<Hull>(model, {KHull, KSail})));
    EXPECT_EQ(o.GetComponent<Sail>(), (FirstOf<Sail>(model, {KSail})));
    EXPECT_EQ(o.GetComponent<Mast>(), (FirstOf<Mast>(model, {KMast, KRudder})));
    EXPECT_EQ(o.GetComponent<Steerable>(), (FirstOf<Steerable>(model, {KRudder})));
    EXPECT_EQ(o.GetComponent<Keel>(), (FirstOf<Keel>(model, {KBallast})));
    EXPECT_EQ(o.GetComponents<Hull>(), (ModelOf<Hull>(model, {KHull, KSail})));
    EXPECT_EQ(o.GetComponents<Steerable>(), (ModelOf<Steerable>(model, {KRudder})));
    // This search takes in the object itself. The objects passed in have no children, so the
    // answer equals that for the object alone.
    EXPECT_EQ(o.GetComponentsInChildren<Keel>(), (ModelOf<Keel>(model, {KBallast})));
    // No kind is a Deck, so this is a miss whatever the model holds.
    EXPECT_EQ(o.GetComponent<Deck>(), nullptr);
}

TEST_F(LifeCycle, SearchesFollowTheComponentListThroughGrowthRemovalsAndAdditions) {
    struct Case {
        int count;                      // components made, kinds in turn
        // The places are read after the removals before them. In the case with 40 components, 39
        // takes the last one, and then 5 three times takes those that were made at places 5, 6 and
        // 7, since the rest close up each time.
        std::vector<std::size_t> gone;  // then destroyed, by their place at the time
        int added;                      // then made after them
    };
    const Case cases[] = {
        {1, {0}, 2},    {3, {1}, 0},   {4, {3}, 1},         {5, {0}, 0},
        {5, {4, 0}, 3}, {16, {15}, 1}, {17, {8, 0, 14}, 4}, {40, {39, 5, 5, 5, 0}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.count << " made, " << c.gone.size() << " destroyed, " << c.added << " added");
        Object* o = Object::Create("crowd");
        std::vector<Slot> model;
        for (int i = 0; i < c.count; ++i) model.push_back({AddKind(*o, i), i % 5});
        ExpectSearchesMatch(*o, model);
        for (std::size_t at : c.gone) {
            engine::Destroy(model[at].component);
            // The object has to close the gap within Destroy: the model does so here, and the two
            // are compared before any step.
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            ExpectSearchesMatch(*o, model);
        }
        // The kinds go on where the first batch ended. With 5 made and 3 added, the running
        // numbers 5, 6 and 7 give Hull, Sail and Mast.
        for (int i = 0; i < c.added; ++i) model.push_back({AddKind(*o, c.count + i), (c.count + i) % 5});
        ExpectSearchesMatch(*o, model);
        eng.Step();  // the destroyed ones are freed; the rest stay where they were
        ExpectSearchesMatch(*o, model);
        engine::Destroy(o);
        eng.Step();
    }
}

// Classes made one after another take ids in a row: the first and the 65th of
// a row share their bit in an object's mask of classes, and only the 65th (and
// one made later still) is a Hull.
template <int N>
struct Spaced : std::conditional_t<N == 64 || N == 99, Hull, engine::Component> {};
template <int... N>
void AddSpaced(Object& o, std::integer_sequence<int, N...>) {
    (o.AddComponent<Spaced<N>>(), ...);
}

TEST_F(LifeCycle, SearchesFindAClassWhoseBitIsSharedWithOnesRuledOutOrGone) {
    Object* row = Object::Create("row");
    // This is where the 65 classes are first made, one after another, which the row of ids depends
    // on. Making one of them earlier in the program would break the sharing of a bit between the
    // first and the last.
    AddSpaced(*row, std::make_integer_sequence<int, 65>{});
    auto* first = row->GetComponent<Spaced<0>>();
    auto* hull = row->GetComponent<Spaced<64>>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(hull, nullptr);
    // The first of the row is ruled out as a Hull on an object of its own...
    Object* alone = Object::Create("alone");
    alone->AddComponent<Spaced<0>>();
    EXPECT_EQ(alone->GetComponent<Hull>(), nullptr);
    EXPECT_TRUE(alone->GetComponents<Hull>().empty());
    // ...which says nothing of the class that shares its bit.
    EXPECT_EQ(row->GetComponent<Hull>(), static_cast<Hull*>(hull));
    EXPECT_EQ(row->GetComponents<Hull>(), (std::vector<Hull*>{hull}));
    // Nor does the first one leaving the row.
    engine::Destroy(first);
    // Both have to hold straight after the destroy: the class that left is no longer found, and
    // the one sharing its bit still is. The step below repeats the check once the memory has been
    // freed.
    EXPECT_EQ(row->GetComponent<Spaced<0>>(), nullptr);
    EXPECT_EQ(row->GetComponent<Hull>(), static_cast<Hull*>(hull));
    eng.Step();
    EXPECT_EQ(row->GetComponent<Hull>(), static_cast<Hull*>(hull));
    EXPECT_EQ(row->GetComponents<Hull>(), (std::vector<Hull*>{hull}));
    // The last Hull leaving, and one of a class first made after all these searches.
    engine::Destroy(hull);
    EXPECT_EQ(row->GetComponent<Hull>(), nullptr);
    // First use of this class, after searches for Hull on both objects have already come up empty.
    // Those answers must not hide the new component on either of them.
    auto* late = row->AddComponent<Spaced<99>>();
    EXPECT_EQ(row->GetComponent<Hull>(), static_cast<Hull*>(late));
    alone->AddComponent<Spaced<99>>();
    EXPECT_NE(alone->GetComponent<Hull>(), nullptr);
    EXPECT_EQ(alone->GetComponents<Hull>().size(), 1u);
}

TEST_F(LifeCycle, TemplateCopiesKeepTheirComponentListWhateverIsAddedAfterTheBuild) {
    struct Case {
        int built;  // components the builder makes, kinds in turn
        int added;  // then made on each copy after the build
    };
    const Case cases[] = {{3, 0}, {3, 40}, {6, 0}, {6, 20}, {17, 1}, {30, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.built << " built, " << c.added << " added");
        // The builder refers to the loop variable, so it may run only while this case lasts.
        // Registering the same path in the next case replaces it, and the reset after the loop
        // removes the last one.
        engine::Resources::RegisterTemplate("Test/Crowd", [&c](Object& root) {
            for (int i = 0; i < c.built; ++i) AddKind(root, i);
        });
        const auto crowd = engine::Resources::LoadTemplate("Test/Crowd");
        for (int round = 0; round < 3; ++round) {  // the later copies make room from what the first one had
            SCOPED_TRACE(round);
            Object* o = engine::Instantiate(*crowd);
            std::vector<Slot> model;
            // The builder made these components out of sight of the model, so their pointers are
            // read back by place. The kind follows from the place because the builder counted up
            // from 0.
            for (int i = 0; i < c.built; ++i) model.push_back({o->GetComponentAt(static_cast<std::size_t>(i)), i % 5});
            ExpectSearchesMatch(*o, model);
            // With 3 built, the first one added has running number 3 and is a Rudder. The large
            // additions make the list of a copy grow far beyond the size it had after the build.
            for (int i = 0; i < c.added; ++i) model.push_back({AddKind(*o, c.built + i), (c.built + i) % 5});
            ExpectSearchesMatch(*o, model);
            engine::Destroy(o);
            eng.Step();
        }
    }
    engine::Resources::ResetForTests();
}

// Components aligned beyond the allocator's default.
struct alignas(64) Wide : engine::Component {
    std::uint64_t words[40] = {};
    int label = 0;
};
struct alignas(32) Half : engine::Component {
    std::uint64_t words[3] = {};
};

// The two classes are made in turn, so blocks of different size and alignment are asked for
// alternately. Both have an alignment above that of ordinary blocks, which a plain allocation
// would meet just by chance.
TEST_F(LifeCycle, OverAlignedComponentsGetAlignedMemoryEveryTimeTheyAreMade) {
    for (int round = 0; round < 4; ++round) {  // the later rounds reuse what the earlier ones freed
        SCOPED_TRACE(round);
        Object* o = Object::Create("aligned");
        std::vector<Wide*> wide;
        std::vector<Half*> half;
        for (int i = 0; i < 6; ++i) {
            wide.push_back(o->AddComponent<Wide>());
            wide.back()->label = i;
            half.push_back(o->AddComponent<Half>());
        }
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide[i]) % alignof(Wide), 0u) << i;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(half[i]) % alignof(Half), 0u) << i;
            // The labels were written while further components were being made. Finding them
            // unchanged shows that no later one was laid over an earlier one.
            EXPECT_EQ(wide[i]->label, i);
            EXPECT_TRUE(std::all_of(std::begin(wide[i]->words), std::end(wide[i]->words),
                                    [](std::uint64_t w) { return w == 0; }));
        }
        // Leaves the memory full of ones before it is freed. If a later round gets the same block,
        // its check for zeros passes only if the component was constructed anew.
        for (Wide* w : wide) std::fill(std::begin(w->words), std::end(w->words), ~std::uint64_t{0});
        EXPECT_EQ(o->GetComponents<Wide>(), wide);
        EXPECT_EQ(o->GetComponents<Half>(), half);
        engine::Destroy(o);
        eng.Step();
    }
}

// Writes its label and its object's name when its memory is freed.
struct Remembered : engine::Component {
    Remembered(std::vector<std::string>& freed, std::string label) : freed_(freed), label_(std::move(label)) {}
    // Asks the object for its name, so the object has to be intact while its components are being
    // freed. The list is a reference and has to live until the step that frees the component.
    ~Remembered() override { freed_.push_back(GetObject().Name() + ":" + label_); }
    std::vector<std::string>& freed_;
    std::string label_;
};

// Follows two moments apart from each other: being destroyed, which a Ref sees at once, and being
// freed, which runs the destructors in the next step.
TEST_F(LifeCycle, FreedObjectFreesItsComponentsInOrderThenItsChildren) {
    std::vector<std::string> freed;
    Object* root = Object::Create("root");
    Object* child = Object::Create("child", root);
    Object* grandchild = Object::Create("grandchild", child);
    std::vector<engine::Component*> all;
    for (const char* label : {"a", "b", "c", "d", "e"}) all.push_back(root->AddComponent<Remembered>(freed, label));
    all.push_back(child->AddComponent<Remembered>(freed, "f"));
    all.push_back(grandchild->AddComponent<Remembered>(freed, "g"));
    all.push_back(child->AddComponent<Remembered>(freed, "h"));
    // Takes "c" out of the root on its own. It is freed in the first step, so the pointer in the
    // list is dangling from then on and the loop below has to skip place 2.
    engine::Destroy(all[2]);  // freed at the end of the frame by itself
    std::vector<engine::Ref<engine::Component>> refs(all.begin(), all.end());
    eng.Step();
    EXPECT_EQ(freed, (std::vector<std::string>{"root:c"}));
    freed.clear();

    engine::Destroy(root);
    // Gone at once, to a search of the object and to a Ref alike.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i == 2) continue;
        EXPECT_TRUE(all[i]->IsDestroyed()) << i;
        EXPECT_FALSE(refs[i]) << i;
    }
    EXPECT_TRUE(grandchild->IsDestroyed());
    EXPECT_TRUE(freed.empty());
    eng.Step();
    // The object's own components come in the order they were added, without the "c" freed before,
    // and then its children. "h" was made after "g" but belongs to the child, so it still comes
    // before the component of the grandchild.
    EXPECT_EQ(freed,
              (std::vector<std::string>{"root:a", "root:b", "root:d", "root:e", "child:f", "child:h", "grandchild:g"}));
}

// In Awake, builds the template it is given: objects built while others wake.
struct Builder : Probe {
    Builder(Journal& j, std::string label, std::shared_ptr<const engine::Template> inner)
        : Probe(j, std::move(label)), inner_(std::move(inner)) {}
    void Awake() override {
        Probe::Awake();
        // Runs while this component is in the middle of waking. The template built here has to
        // finish its own waking before Instantiate returns.
        if (inner_) engine::Instantiate(*inner_);
    }
    std::shared_ptr<const engine::Template> inner_;
};

TEST_F(LifeCycle, TemplatesBuiltWhileAnotherWakesWakeInsideItsAwake) {
    engine::Resources::RegisterTemplate("Test/Inner", [this](Object& root) {
        root.AddComponent<Probe>(j, "inner1");
        Object::Create("part", &root)->AddComponent<Probe>(j, "inner2");
    });
    auto inner = engine::Resources::LoadTemplate("Test/Inner");
    // The inner template is captured by value, so the builder shares ownership of it for as long
    // as it is registered. The journal is reached through the fixture, which is why the templates
    // are cleared at the end of the test.
    engine::Resources::RegisterTemplate("Test/Middle", [this, inner](Object& root) {
        root.AddComponent<Probe>(j, "middle1");
        root.AddComponent<Builder>(j, "middle2", inner);
        root.AddComponent<Probe>(j, "middle3");
    });
    auto middle = engine::Resources::LoadTemplate("Test/Middle");
    engine::Resources::RegisterTemplate("Test/Outer", [this, middle](Object& root) {
        root.AddComponent<Builder>(j, "outer1", middle);
        root.AddComponent<Probe>(j, "outer2");
    });
    auto outer = engine::Resources::LoadTemplate("Test/Outer");
    // Reads as nested calls. Between outer1.Awake and outer1.OnEnable lies everything of the
    // middle template, and between middle2.Awake and middle2.OnEnable everything of the inner one.
    // A component is enabled before the next one of its object wakes.
    const Lines once{"outer1.Awake",     "middle1.Awake",   "middle1.OnEnable", "middle2.Awake",    "inner1.Awake",
                     "inner1.OnEnable",  "inner2.Awake",    "inner2.OnEnable",  "middle2.OnEnable", "middle3.Awake",
                     "middle3.OnEnable", "outer1.OnEnable", "outer2.Awake",     "outer2.OnEnable"};
    for (int round = 0; round < 3; ++round) {  // the later rounds reuse what the first set up
        SCOPED_TRACE(round);
        j.Clear();
        Object* made = engine::Instantiate(*outer);
        EXPECT_EQ(j.lines, once);
        // The two are outer1, which is a Probe through Builder, and outer2. What the nested
        // templates made is on other objects.
        EXPECT_EQ(made->GetComponents<Probe>().size(), 2u);
    }
    engine::Resources::ResetForTests();
}

// --- destroy and Ref -----------------------------------------------------------------

struct Tracer : Probe {
    Tracer(Journal& j, std::string label, bool& freed) : Probe(j, std::move(label)), freed_(freed) {}
    // Tells the release of the memory apart from OnDestroy, which runs earlier. The flag is a
    // reference and has to outlive the step that frees the component.
    ~Tracer() override { freed_ = true; }
    bool& freed_;
};

TEST_F(LifeCycle, DestroyedObjectIsGoneAtOnceAndFreedAtEndOfFrame) {
    bool parentFreed = false, childFreed = false;
    Object* root = Object::Create("root");
    Object* child = Object::Create("child", root);
    root->AddComponent<Tracer>(j, "r", parentFreed);
    auto* tc = child->AddComponent<Tracer>(j, "c", childFreed);
    engine::Ref<Object> rootRef(root);
    engine::Ref<Object> childRef(child);
    engine::Ref<Tracer> compRef(tc);
    eng.Step();
    j.Clear();

    engine::Destroy(root);
    // The object comes before its children, and for each component OnDisable comes before
    // OnDestroy. The list is complete before Destroy returns.
    EXPECT_EQ(j.lines, (Lines{"r.OnDisable", "r.OnDestroy", "c.OnDisable", "c.OnDestroy"}));
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    // Inactive objects are included in this search, so being switched off cannot be the reason for
    // the empty answer.
    EXPECT_EQ(engine::FindFirstObjectOfType<Tracer>(true), nullptr);
    EXPECT_EQ(engine::FindObject("root"), nullptr);
    EXPECT_EQ(engine::SceneManager::ActiveScene().RootCount(), 0u);
    EXPECT_FALSE(parentFreed);  // memory stays until the end of the frame
    EXPECT_FALSE(childFreed);
    EXPECT_TRUE(root->IsDestroyed());
    engine::Destroy(root);  // twice: ignored
    EXPECT_EQ(j.lines.size(), 4u);

    j.Clear();
    eng.Step();
    EXPECT_TRUE(parentFreed);
    EXPECT_TRUE(childFreed);
    // Freeing calls no further callbacks, since OnDisable and OnDestroy were delivered by Destroy.
    EXPECT_TRUE(j.lines.empty());
    EXPECT_EQ(engine::Engine::PendingFreeCount(), 0u);
    EXPECT_EQ(engine::Engine::ComponentCount(), 0u);
}

TEST_F(LifeCycle, DestroyedComponentLeavesItsObjectAndTheLoop) {
    bool freed = false;
    Object* o = Object::Create("o");
    auto* t = o->AddComponent<Tracer>(j, "t", freed);
    auto* other = o->AddComponent<Probe>(j, "other");
    engine::Ref<engine::Component> ref(t);
    eng.Step();
    j.Clear();
    engine::Destroy(t);
    EXPECT_EQ(j.lines, (Lines{"t.OnDisable", "t.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Tracer>(), nullptr);
    // A Tracer is a Probe too and was added first, so it would be the answer if it were still in
    // the list.
    EXPECT_EQ(o->GetComponent<Probe>(), other);
    EXPECT_EQ(o->ComponentCount(), 1u);
    j.Clear();
    eng.Step();
    EXPECT_TRUE(freed);
    EXPECT_EQ(j.lines, (Lines{"other.Update", "other.LateUpdate"}));
}

// Destroying its own object in the middle of Update runs OnDisable and OnDestroy inside that call
// and then returns here. There is no LateUpdate afterwards, and the loop still reaches the other
// object in both frames.
TEST_F(LifeCycle, ComponentMayDestroyItsOwnObjectInUpdate) {
    struct SelfDestruct : Probe {
        using Probe::Probe;
        void Update() override {
            Probe::Update();
            engine::Destroy(&GetObject());
            // The journal lines of this component keep the plain label, because its last callbacks
            // have run by now.
            _label += "!";  // still valid memory until the end of the frame
        }
    };
    Object::Create("o")->AddComponent<SelfDestruct>(j, "s");
    Object::Create("p")->AddComponent<Probe>(j, "p");
    eng.Step();
    eng.Step();
    EXPECT_EQ(j.With("s."), (Lines{"s.Awake", "s.OnEnable", "s.Start", "s.Update", "s.OnDisable", "s.OnDestroy"}));
    EXPECT_EQ(j.With("p.Update").size(), 2u);
}

TEST_F(LifeCycle, RefsOutliveTheirTargetGoneWhileNewTargetsAreMade) {
    Object* a = Object::Create("a");
    auto* probe = a->AddComponent<Probe>(j, "p");
    engine::Ref<Object> kept(a);
    engine::Ref<Object> copied = kept;
    engine::Ref<Object> moved = std::move(copied);
    // A Ref to a derived class converts to one of its base and points to the same target.
    engine::Ref<engine::Component> asBase = engine::Ref<Probe>(probe);
    EXPECT_EQ(asBase.Get(), probe);
    engine::Destroy(a);
    eng.Step();  // the memory of a and its probe is freed; the refs still tell it is gone
    std::vector<engine::Ref<Object>> fresh;
    // The new objects may be given the memory that was just freed. A Ref that judged by address
    // alone would then take a new object for its old target.
    for (int i = 0; i < 100; ++i) fresh.emplace_back(Object::Create("n"));
    EXPECT_FALSE(kept);
    EXPECT_FALSE(moved);
    EXPECT_FALSE(copied);
    EXPECT_FALSE(asBase);
    for (const auto& ref : fresh) EXPECT_TRUE(ref);
    kept = fresh[0];
    // Moving empties the source, so fresh[1] tests false although its former target is alive.
    moved = std::move(fresh[1]);
    EXPECT_EQ(kept.Get(), fresh[0].Get());
    EXPECT_EQ(moved->Name(), "n");
    EXPECT_FALSE(fresh[1]);
    const engine::Ref<Object>& same = kept;
    kept = same;  // onto itself: still there
    EXPECT_TRUE(kept);
    // Goes over the emptied fresh[1] too, so Destroy has to accept what an empty Ref returns.
    for (auto& ref : fresh) engine::Destroy(ref.Get());
    EXPECT_FALSE(kept);  // the target of fresh[0]
    EXPECT_TRUE(moved);  // the target of fresh[1], whose ref was moved out before
    engine::Destroy(moved.Get());
    EXPECT_FALSE(moved);
}

TEST_F(LifeCycle, WatchedDestroyCountMovesOnlyWhenADestroyTakesAWatchedTarget) {
    // A watched component whose OnDestroy reads the count: a holder called
    // back from a destroy already sees its kept pointers dropped.
    struct Reader : Probe {
        using Probe::Probe;
        void OnDestroy() override {
            Probe::OnDestroy();
            // Stored during the destroy and compared after it, to show that the count had already
            // moved when the callback ran.
            seenInOnDestroy = engine::Engine::WatchedDestroyCount();
        }
        std::uint64_t seenInOnDestroy = 0;
    };
    Object* bystander = Object::Create("bystander");
    bystander->AddComponent<Probe>(j, "b");
    Object* root = Object::Create("root");
    Object* deep = Object::Create("deep", Object::Create("mid", root));
    deep->WatchDestroy();
    auto* reader = deep->AddComponent<Reader>(j, "r");
    reader->WatchDestroy();
    auto* plain = deep->AddComponent<Probe>(j, "plain");
    auto* watchedPart = Object::Create("holder")->AddComponent<Probe>(j, "w");
    watchedPart->WatchDestroy();
    Object* asleep = Object::Create("asleep");
    asleep->SetActive(false);
    // Watches a component whose Awake has not run, since its object is inactive. Destroying it has
    // to count like any other.
    asleep->AddComponent<Probe>(j, "never awoken")->WatchDestroy();
    eng.Step();

    struct Case {
        const char* what;
        std::function<void()> destroy;
        std::uint64_t watched;  // how far the watched count moves (the plain count moves by one each)
    };
    // The order of the cases matters. The plain component lies in the tree that the last case
    // destroys, so it has to go before the root does.
    const std::vector<Case> cases = {
        {"an unwatched object", [&] { engine::Destroy(bystander); }, 0},
        {"an unwatched component beside watched ones", [&] { engine::Destroy(plain); }, 0},
        {"a watched component", [&] { engine::Destroy(watchedPart); }, 1},
        {"a watched component of an object never awoken", [&] { engine::Destroy(asleep); }, 1},
        {"the root above watched targets, once for the whole tree", [&] { engine::Destroy(root); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t all = engine::Engine::DestroyCount();
        const std::uint64_t watched = engine::Engine::WatchedDestroyCount();
        c.destroy();
        // Counts calls that took effect, not the targets they took. The root has two objects below
        // it and still adds one.
        EXPECT_EQ(engine::Engine::DestroyCount() - all, 1u);
        // The last case takes two watched targets, the deep object and its reader, and the count
        // still moves by one.
        EXPECT_EQ(engine::Engine::WatchedDestroyCount() - watched, c.watched);
    }
    EXPECT_EQ(reader->seenInOnDestroy, engine::Engine::WatchedDestroyCount());
    const std::uint64_t watched = engine::Engine::WatchedDestroyCount();
    engine::Destroy(root);  // again: no effect
    eng.Step();
    EXPECT_EQ(engine::Engine::WatchedDestroyCount(), watched);
    EXPECT_EQ(engine::Engine::PendingFreeCount(), 0u);
}

// Comparison looks at the target and not at the Ref, so two of them made from the same object are
// equal. Resetting one leaves the other as it was.
TEST_F(LifeCycle, RefResolvesToLiveTargetAndComparesByTarget) {
    Object* a = Object::Create("a");
    engine::Ref<Object> r1(a), r2(a), none;
    EXPECT_TRUE(r1 == r2);
    EXPECT_TRUE(none == nullptr);
    EXPECT_EQ(r1->Name(), "a");
    r2.Reset();
    EXPECT_FALSE(r2);
    EXPECT_TRUE(r1);
}

// --- hierarchy and search --------------------------------------------------------------

TEST_F(LifeCycle, FindChildAndDescendantsIncludeInactive) {
    Object* root = Object::Create("root");
    Object* a = Object::Create("a", root);
    Object* b = Object::Create("b", a);
    Object* c = Object::Create("c", b);
    Object* c2 = Object::Create("c", root);
    a->SetActive(false);
    EXPECT_EQ(root->FindChild("a"), a);
    EXPECT_EQ(root->FindChild("b"), nullptr);  // not a direct child
    // A slash goes down one level, and a step that finds no child ends the search with null. The
    // inactive "a" on the way does not stop it.
    EXPECT_EQ(root->FindChild("a/b/c"), c);
    EXPECT_EQ(root->FindChild("a/x/c"), nullptr);
    EXPECT_EQ(root->FindInDescendants("c"), c);  // depth first: a's subtree comes before the later child
    EXPECT_EQ(root->FindInDescendants("b"), b);
    // The search begins below the object, so it does not find the object itself.
    EXPECT_EQ(root->FindInDescendants("root"), nullptr);
    EXPECT_EQ(engine::FindObject("b"), nullptr);  // global search skips inactive objects
    c->AddComponent<Probe>(j, "deep");
    // "a" is inactive and "c" lies below it, so the default search skips the probe. Passing true
    // takes inactive objects in.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 0u);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 1u);
    EXPECT_EQ(engine::FindFirstObjectOfType<Probe>(), nullptr);
    EXPECT_NE(engine::FindFirstObjectOfType<Probe>(true), nullptr);
    // The search upwards starts with the object itself, whose own probe is the first one met.
    EXPECT_EQ(c->GetComponentInParent<Probe>(true), c->GetComponent<Probe>());
    c2->AddComponent<Probe>(j, "shallow");
    // The deep probe is older but inactive, so the default search passes over it and gives the one
    // on the active child.
    EXPECT_EQ(engine::FindFirstObjectOfType<Probe>()->Label(), "shallow");
}

// An object's children version rises with every change a search of its
// children by name could see, and with nothing else of the tree.
TEST_F(LifeCycle, ChildrenVersionRisesWithEveryChangeOfTheChildren) {
    Object* root = Object::Create("root");
    Object* other = Object::Create("other");
    Object* a = Object::Create("a", root);
    Object* b = Object::Create("b", root);
    Object* grandchild = Object::Create("g", a);
    Object* loose = Object::Create("loose");
    std::uint32_t seen = root->ChildrenVersion();
    // Keeps the version it has just read, so each call answers for the changes since the call
    // before and has to be made once after each of them.
    auto rose = [&] {
        const std::uint32_t now = root->ChildrenVersion();
        const bool up = now != seen;
        seen = now;
        return up;
    };
    struct Change {
        const char* name;
        std::function<void()> apply;
        bool seen;
    };
    // The changes build on each other and run in this order: the loose object is moved under the
    // root before it is moved away, and the later ones use b because a has been destroyed by then.
    const Change changes[] = {
        {"a child made under it", [&] { Object::Create("c", root); }, true},
        {"a child renamed", [&] { b->SetName("Flakes"); }, true},
        {"a child moved among its siblings", [&] { b->SetSiblingIndex(0); }, true},
        {"an object moved under it", [&] { loose->SetParent(root); }, true},
        {"a child moved away", [&] { loose->SetParent(other); }, true},
        {"a child destroyed, then freed at the end of the frame",
         [&] {
             engine::Destroy(a);
             eng.Step();
         },
         true},
        {"a grandchild's change", [&] { Object::Create("g2", b); }, false},
        {"the object itself renamed", [&] { root->SetName("Root"); }, false},
        {"another object's children", [&] { Object::Create("x", other); }, false},
        {"a child's pose and activity", [&] {
             b->SetLocalPosition({1, 2, 3});
             b->SetActive(false);
         },
         false},
    };
    (void)grandchild;
    for (const Change& c : changes) {
        c.apply();
        EXPECT_EQ(c.seen, rose()) << c.name;
    }
}

TEST_F(LifeCycle, SiblingOrderAndReparentRules) {
    Object* root = Object::Create("root");
    Object* a = Object::Create("a", root);
    Object* b = Object::Create("b", root);
    Object* c = Object::Create("c", root);
    // The order goes from a, b, c to c, a, b, which puts b at index 2. Moving a to the end then
    // gives c, b, a.
    c->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), c);
    EXPECT_EQ(root->GetChild(1), a);
    EXPECT_EQ(b->SiblingIndex(), 2u);
    a->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(2), a);
    EXPECT_EQ(root->GetChild(3), nullptr);

    engine::LogCapture log;
    // A refused move returns false and logs an error, and the tree stays as it was. Going ahead
    // would close a loop that has no root.
    EXPECT_FALSE(root->SetParent(a));  // into its own descendant
    EXPECT_FALSE(a->SetParent(a));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    // Null is a valid parent: the object becomes a root of the active scene and leaves its former
    // parent with two children.
    EXPECT_TRUE(b->SetParent(nullptr));
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_EQ(b->GetScene(), &engine::SceneManager::ActiveScene());
    EXPECT_EQ(root->ChildCount(), 2u);
}

// Moving under an inactive parent has the effect of deactivating, though the object's own setting
// is untouched. Back at the root it is enabled again without a second Awake.
TEST_F(LifeCycle, ReparentUnderInactiveParentDisablesAndBack) {
    Object* off = Object::Create("off");
    off->SetActive(false);
    Object* o = Object::Create("o");
    o->AddComponent<Probe>(j, "p");
    j.Clear();
    o->SetParent(off);
    EXPECT_FALSE(o->ActiveInHierarchy());
    o->SetParent(nullptr);
    EXPECT_EQ(j.lines, (Lines{"p.OnDisable", "p.OnEnable"}));
}

// --- transform ----------------------------------------------------------------------

void ExpectNear(engine::Vector3 a, engine::Vector3 b) {
    // The tolerance is absolute and applies to each axis, which suits the small coordinates used
    // here.
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(LifeCycle, WorldPoseFollowsParentChain) {
    Object* parent = Object::Create("parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));  // +Z turns to +X
    parent->SetLocalScale({2, 2, 2});
    Object* child = Object::Create("child", parent);
    child->SetLocalPosition({0, 0, 1});
    // Scale comes first, then rotation, then translation: (0,0,1) becomes (0,0,2), is turned to
    // (2,0,0) and ends at (12,0,0) after adding (10,0,0).
    ExpectNear(child->Position(), {12, 0, 0});
    ExpectNear(child->Forward(), {1, 0, 0});
    ExpectNear(child->LossyScale(), {2, 2, 2});
    ExpectNear(parent->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // Setting a world position goes the same way backwards: less the parent's (10,0,0) it is
    // (0,4,0), the turn about Y leaves that alone, and dividing by the scale of 2 gives (0,2,0).
    child->SetPosition({10, 4, 0});
    ExpectNear(child->LocalPosition(), {0, 2, 0});
}

TEST_F(LifeCycle, SetParentKeepsWorldPoseOrLocalPose) {
    Object* parent = Object::Create("parent");
    parent->SetLocalPosition({5, 0, 0});
    parent->SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
    parent->SetLocalScale({2, 1, 1});

    Object* kept = Object::Create("kept");
    kept->SetLocalPosition({1, 2, 3});
    kept->SetLocalRotation(engine::Quaternion::Euler(0, 30, 0));
    // Keeping the world pose means new local values. Less (5,0,0) the position is (-4,2,3), turned
    // back by 90 degrees (-3,2,-4), and divided by the scale (-1.5,2,-4). The local turn becomes
    // -60 degrees, which with the parent's 90 gives the 30 checked below.
    ASSERT_TRUE(kept->SetParent(parent, true));
    ExpectNear(kept->Position(), {1, 2, 3});
    EXPECT_NEAR(kept->EulerAngles().y, 30.0f, 1e-3f);

    Object* local = Object::Create("local");
    local->SetLocalPosition({1, 0, 0});
    // Without keeping the world pose the local values stay as they are, and the object jumps to
    // where they put it under the new parent.
    ASSERT_TRUE(local->SetParent(parent, false));
    ExpectNear(local->LocalPosition(), {1, 0, 0});
    // (1,0,0) scaled by (2,1,1) -> (2,0,0); turned 90 degrees about Y -> (0,0,-2); plus (5,0,0).
    ExpectNear(local->Position(), {5, 0, -2});
}

}  // namespace
