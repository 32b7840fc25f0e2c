/*
 * Tests scenes, templates, transforms and component lookups against small test worlds. Scene tests
 * queue loads and unloads and step the world to apply them; template tests build copies and check
 * when they wake and which world owns them. Transform tests compare kept values, versions and
 * stamps with values worked out afresh after each kind of change. Component tests cover casts by
 * type, also during destruction, systems per world and the count of created types. Tests that
 * check Awake and Start share the global events list and clear it first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"

namespace {

using engine::Ref;
using engine::SceneManager;
using engine::SceneObject;
using engine::Vector3;

// Outlives the single test, so a test that reads it has to clear it before it starts.
std::vector<std::string> events;

struct Probe : engine::Behaviour {
  int value = 0;
  // Stays -1 until Awake runs, and then holds what value was at that moment. A test can so tell
  // whether fields were set before the component woke.
  int seenInAwake = -1;
  void Awake() override {
    seenInAwake = value;
    events.push_back("Awake " + name());
  }
  void Start() override { events.push_back("Start " + name()); }
};

TEST(Scenes, SingleLoadReplacesObjectsExceptKeptOnes) {
  engine::testing::World world;
  events.clear();
  SceneManager::RegisterScene("Menu", [](engine::Scene&) { SceneObject::Create("menu").AddComponent<Probe>(); });
  SceneManager::RegisterScene("Battle", [](engine::Scene&) { SceneObject::Create("battle").AddComponent<Probe>(); });
  SceneManager::AddSceneLoaded([](engine::Scene& s, engine::LoadSceneMode) { events.push_back("loaded " + s.name()); });

  SceneObject& root = world.Spawn("root");
  // Moves root into the kept scene, so the single loads below leave it alone, while plain stays in
  // the ordinary scene and goes with it.
  engine::DontDestroyOnLoad(root);
  Ref<SceneObject> plain(world.Spawn("plain"));

  SceneManager::LoadScene("Menu");
  EXPECT_TRUE(events.empty()) << "loads happen at the next frame";
  world.Step();
  // Objects wake while the scene is being put together, the listeners hear of it next, and Start
  // follows later in the frame.
  EXPECT_EQ(events, (std::vector<std::string>{"Awake menu", "loaded Menu", "Start menu"}));
  EXPECT_FALSE(plain);
  // Held as a Ref, which turns false when the object is destroyed; a raw pointer couldn't show
  // that.
  Ref<SceneObject> menu(SceneObject::Find("menu"));
  ASSERT_TRUE(menu);

  SceneManager::LoadScene("Battle", engine::LoadSceneMode::Additive);
  world.Step();
  EXPECT_TRUE(menu) << "additive keeps the loaded scenes";
  SceneManager::LoadScene("Battle");
  world.Step();
  EXPECT_FALSE(menu);
  EXPECT_NE(SceneObject::Find("root"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Battle");
}

TEST(Scenes, UnloadingEveryLoadedSceneKeepsOneActive) {
  engine::testing::World world;
  engine::LogCapture logs;
  SceneManager::RegisterScene("Menu", [](engine::Scene&) {});
  SceneManager::LoadScene("Menu", engine::LoadSceneMode::Additive);
  world.Step();
  // Both requests are applied in the next step, in order. Main goes first while two scenes are
  // loaded, which makes Menu active; Menu is then the last one, so its unload is refused with an
  // error.
  SceneManager::UnloadScene("Main");
  SceneManager::UnloadScene("Menu");
  world.Step();
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "last loaded scene"));
  SceneObject& made = world.Spawn("after");
  EXPECT_EQ(made.scene(), &SceneManager::GetActiveScene());
  // Menu's builder makes nothing, so the object spawned here is its one root.
  EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1u);
}

TEST(Scenes, RootsKeepTheirOrderThroughRemovals) {
  engine::testing::World world;
  engine::Scene& scene = SceneManager::GetActiveScene();
  auto names = [&] {
    std::vector<std::string> out;
    for (SceneObject* r : scene.GetRootGameObjects()) out.push_back(r->name());
    return out;
  };
  std::vector<SceneObject*> made;
  for (const char* n : {"a", "b", "c", "d", "e", "f"}) made.push_back(&world.Spawn(n));
  engine::Object::Destroy(made[1]);
  engine::Object::Destroy(made[4]);
  // Three of six roots leave: b, c and e. That is exactly half and not more, so by RemoveRoot's
  // rule the holes stay in the list and GetRootGameObjects has to skip them.
  made[2]->transform().SetParent(&made[0]->transform());
  world.Step();
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "d", "f"}));
  made[2]->transform().SetParent(nullptr);  // a root again: the newest one
  world.Spawn("g");
  // c comes after f although it was made before d, because the order is that of becoming a root,
  // not of creation.
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "d", "f", "c", "g"}));
  EXPECT_EQ(scene.rootCount(), 5u);

  // Many roots gone in one frame, in an order that leaves holes everywhere.
  std::vector<SceneObject*> many;
  for (int i = 0; i < 20000; ++i) many.push_back(&world.Spawn("m" + std::to_string(i)));
  // 7919 shares no factor with 20000, so i * 7919 % 20000 reaches each index exactly once in a
  // scattered order: 0, 7919, 15838, 3757 and so on. The largest product, about 158 million, fits
  // in an int. Steps with i % 3 == 1 are left out, so 6667 objects survive and 13333 go, enough to
  // make the list close up.
  for (int i = 0; i < 20000; ++i)
    if (i % 3 != 1) engine::Object::Destroy(many[static_cast<size_t>((i * 7919) % 20000)]);
  world.Step();
  std::vector<std::string> want = {"a", "d", "f", "c", "g"};
  std::vector<bool> kept(20000, false);
  // Repeats the same index formula for the steps that destroyed nothing, so kept marks exactly the
  // survivors. Reading it by index then gives them in creation order, after the five older roots.
  for (int i = 0; i < 20000; ++i)
    if (i % 3 == 1) kept[static_cast<size_t>((i * 7919) % 20000)] = true;
  for (int i = 0; i < 20000; ++i)
    if (kept[static_cast<size_t>(i)]) want.push_back("m" + std::to_string(i));
  EXPECT_EQ(names(), want);
  EXPECT_EQ(scene.rootCount(), want.size());
}

TEST(Scenes, UnknownSceneIsRefused) {
  engine::testing::World world;
  engine::LogCapture logs;
  // The error is logged by this call and nothing is queued, so the step that follows has no load
  // to apply.
  SceneManager::LoadScene("Nowhere");
  world.Step();
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Nowhere"));
}

TEST(Templates, BuildWholeTreeBeforeWakingAndPlaceIt) {
  engine::testing::World world;
  events.clear();
  auto t = engine::Templates::Register("Effects/Spark", [](SceneObject& root) {
    // AddComponent on an active object would wake the probe before this assignment. While a
    // template is being built the object is held inactive, so Awake sees 5.
    root.AddComponent<Probe>().value = 5;
    SceneObject::Create("glow", &root.transform()).AddComponent<Probe>().value = 6;
  });
  SceneObject& parent = world.Spawn("parent");
  // The parent is off the origin so that the two readings of the pose differ: world x = 1 means a
  // local x of 1 - 10 = -9 here.
  parent.transform().set_position(Vector3{10, 0, 0});
  SceneObject* copy = engine::Instantiate(*engine::Templates::Find("Effects/Spark"), Vector3{1, 2, 3},
                                          engine::Quaternion::identity, &parent.transform());
  ASSERT_NE(copy, nullptr);
  // The copy is named after the last part of the template's path, with "(Clone)" added.
  EXPECT_EQ(copy->name(), "Spark(Clone)");
  EXPECT_EQ(copy->GetComponent<Probe>()->seenInAwake, 5) << "fields set by the builder are seen in Awake";
  EXPECT_EQ(copy->transform().Find("glow")->gameObject().GetComponent<Probe>()->seenInAwake, 6);
  EXPECT_EQ(copy->transform().position(), (Vector3{1, 2, 3})) << "the pose is in world space";
  EXPECT_EQ(copy->transform().parent(), &parent.transform());

  // Copying an object goes back to the template it was built from, so the second copy reports the
  // same template as the first.
  SceneObject* again = engine::Instantiate(*copy, Vector3{}, engine::Quaternion::identity);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(engine::TemplateOf(*again), t);
}

// Two worlds alive at once (two clients in one process): a child made or
// copied under another world's object while this one is current belongs to
// its parent's world, so each world frees exactly its own objects.
TEST(Templates, AChildJoinsItsParentsWorldWhicheverIsCurrent) {
  // Held by pointer so that the test can end this world itself, after the inner one is gone.
  auto home = std::make_unique<engine::testing::World>();
  auto t = engine::Templates::Register("Effects/Shell", [](SceneObject& root) {
    root.AddComponent<Probe>();
    SceneObject::Create("case", &root.transform());
  });
  SceneObject& holder = home->Spawn("holder");
  SceneObject& other = home->Spawn("other");
  // Later counts are taken relative to this one, so they don't depend on what the world held to
  // begin with.
  const size_t before = home->world().objectCount();
  engine::LogCapture logs;
  {
    engine::testing::World away;  // now current
    SceneObject* copy = engine::Instantiate(*t, Vector3{}, engine::Quaternion::identity, &holder.transform());
    ASSERT_NE(copy, nullptr);
    SceneObject::Create("made", &holder.transform());
    EXPECT_EQ(home->world().objectCount(), before + 3) << "the copy, its child and the made one";
    EXPECT_EQ(away.world().objectCount(), 0u);
    EXPECT_EQ(engine::World::current(), &away.world()) << "the current world is given back";
    SceneObject& stranger = away.Spawn("stranger");
    // Parents can't cross worlds: the call is refused with an error, and stranger stays a root of
    // its own world.
    stranger.transform().SetParent(&other.transform());
    EXPECT_EQ(stranger.transform().parent(), nullptr);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "another world"));
    // The request goes to home, the child's world. Stepping away therefore leaves the child in
    // place, and it is freed by home's own step below.
    engine::Object::Destroy(&copy->transform().GetChild(0)->gameObject());
    away.Step();
    EXPECT_EQ(copy->transform().childCount(), 1) << "freed on its own world's frame only";
  }
  // The inner world was current and has been destroyed, so home is made current again before it is
  // stepped.
  home->world().MakeCurrent();
  home->Step();
  EXPECT_EQ(holder.transform().childCount(), 2);
  // Of the three objects added, the copy's child has been freed, which leaves the copy and the
  // made one.
  EXPECT_EQ(home->world().objectCount(), before + 2);
  home.reset();  // frees the children with their parent, and nothing of another world
}

TEST(Templates, ObjectMadeInCodeCannotBeCopied) {
  engine::testing::World world;
  engine::LogCapture logs;
  // A spawned object has no template to build from, so the result is null and the reason is
  // logged.
  EXPECT_EQ(engine::Instantiate(world.Spawn("x"), Vector3{}, engine::Quaternion::identity), nullptr);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "template"));
}

TEST(Transforms, HierarchyPoseAndLookups) {
  engine::testing::World world;
  SceneObject& a = world.Spawn("a");
  SceneObject& b = world.Spawn("b", &a.transform());
  SceneObject& c = world.Spawn("c", &b.transform());
  a.transform().set_position(Vector3{0, 0, 10});
  a.transform().set_rotation(engine::Quaternion::Euler(0, 90, 0));
  // b stays at local (0, 0, 1) under a parent at (0, 0, 10) turned by 90 degrees, which gives (0,
  // 0, 10) + (1, 0, 0).
  b.transform().set_localPosition(Vector3{0, 0, 1});
  EXPECT_EQ(b.transform().position(), (Vector3{1, 0, 10})) << "local +z turned 90 degrees about y is +x";
  EXPECT_EQ(a.transform().InverseTransformPoint(b.transform().position()), (Vector3{0, 0, 1}));
  EXPECT_EQ(a.transform().Find("b/c"), &c.transform());
  EXPECT_EQ(a.transform().Find("b/x"), nullptr);
  EXPECT_EQ(SceneObject::Find("a/b/c"), &c);

  c.transform().SetParent(nullptr);
  // c never had a local offset, so its world position was the same as b's, and that is what it
  // keeps as a root.
  EXPECT_EQ(c.transform().position(), (Vector3{1, 0, 10})) << "the world pose stays";

  engine::LogCapture logs;
  // Allowed, because c has just become a root. Making a its own parent is refused and leaves c as
  // the parent.
  a.transform().SetParent(&c.transform());
  a.transform().SetParent(&a.transform());
  EXPECT_EQ(a.transform().parent(), &c.transform());
  // The chain is now c, a, b, so putting c under b would close a loop.
  c.transform().SetParent(&b.transform());
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "SetParent")) << "cycles are refused";

  SceneObject& eye = world.Spawn("eye");
  eye.transform().LookAt(Vector3{0, 0, -5});
  EXPECT_EQ(eye.transform().forward(), (Vector3{0, 0, -1}));
}

namespace lookups {

// Not derived from the engine's component type, so a lookup for it has to cross from a component
// to an unrelated base.
struct Aimable {
  virtual ~Aimable() = default;
  int aim = 7;
};
struct Base : engine::Behaviour {};
// Aimable is the second base, so its part of a Gun lies at another address than the component
// itself. A lookup that merely reinterpreted the component pointer would return a wrong one.
struct Gun : Base, Aimable {};
// Each N makes a distinct component type, a cheap way to get many types for the lookups.
template <int N>
struct Filler : engine::Behaviour {};

template <int... N>
void AddFillers(SceneObject& o, std::integer_sequence<int, N...>) {
  (o.AddComponent<Filler<N>>(), ...);
}

}  // namespace lookups

// Lookups by type answer as the casts do, asked again and again, across an
// interface beside the engine's base and with more types than the lookups keep.
TEST(Components, LookupsByTypeAnswerAsTheCastsDoEveryTime) {
  using namespace lookups;
  engine::testing::World world;
  SceneObject& o = world.Spawn("o");
  // Eighty more types on the same object, added before gun, so looking for Gun has to pass all of
  // them.
  AddFillers(o, std::make_integer_sequence<int, 80>());
  Gun& gun = o.AddComponent<Gun>();
  SceneObject& plain = world.Spawn("plain");
  Base& base = plain.AddComponent<Base>();
  // Repeated rounds mix hits and misses, so an answer remembered from an earlier cast is compared
  // again after casts to other types.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(o.GetComponent<Gun>(), &gun);
    // Derived types count as matches: looking for Base finds the Gun, though no plain Base is on
    // this object.
    EXPECT_EQ(o.GetComponent<Base>(), &gun);
    ASSERT_EQ(o.GetComponent<Aimable>(), static_cast<Aimable*>(&gun)) << "the interface sits at its own offset";
    EXPECT_EQ(o.GetComponent<Aimable>()->aim, 7);
    // The 80 fillers and the one gun.
    EXPECT_EQ(o.GetComponents<engine::Behaviour>().size(), 81u);
    EXPECT_EQ(o.GetComponents<Filler<3>>().size(), 1u);
    EXPECT_EQ(plain.GetComponent<Base>(), &base);
    EXPECT_EQ(plain.GetComponent<Gun>(), nullptr) << "a base is not the derived type";
    EXPECT_EQ(plain.GetComponent<Aimable>(), nullptr);
    EXPECT_EQ(world.world().FindObjectsOfType<Aimable>().size(), 1u);
  }
  // One not yet on an object is cast by its type of the moment.
  Gun loose;
  EXPECT_EQ(engine::ComponentCast<Aimable>(&loose), static_cast<Aimable*>(&loose));
  EXPECT_EQ(engine::ComponentCast<Filler<3>>(&loose), nullptr);
}

namespace dying {
// What a base's destructor sees of the derived type it was part of.
struct Part : engine::Behaviour {
  // Left null for an instance that shouldn't record anything; the destructor then returns early.
  std::vector<std::string>* seen = nullptr;
  ~Part() override;
};
// Adds no members; its type alone is what the destructor of Part asks about.
struct Whole : Part {};
// Runs after the destructor of Whole, when the object's dynamic type is already Part. A cast to
// Part must still give this very pointer, and a cast to Whole must give null.
Part::~Part() {
  if (!seen) return;
  seen->push_back(engine::ComponentCast<Part>(this) == this ? "part" : "no part");
  seen->push_back(engine::ComponentCast<Whole>(this) ? "whole" : "no whole");
}
}  // namespace dying

// Inside a base's destructor the derived part is gone, and a cast to it gives
// null as dynamic_cast does, however the component goes.
TEST(Components, ABaseDestructorCannotCastToTheDestroyedDerivedPart) {
  using namespace dying;
  // Three ways for a component to go. The last does nothing itself: the world is destroyed at the
  // end of the block in the loop below and takes its objects along.
  const std::vector<std::pair<const char*, std::function<void(engine::testing::World&, SceneObject&, Whole&)>>> ways = {
      {"the component destroyed", [](auto& w, SceneObject&, Whole& c) { engine::Object::Destroy(&c); w.Step(); }},
      {"its object destroyed", [](auto& w, SceneObject& o, Whole&) { engine::Object::Destroy(&o); w.Step(); }},
      {"the world gone", [](auto&, SceneObject&, Whole&) {}},
  };
  for (const auto& [way, destroy] : ways) {
    // Declared outside the inner block because the destructor writes to it while the world is torn
    // down.
    std::vector<std::string> seen;
    {
      engine::testing::World world;
      SceneObject& o = world.Spawn("o");
      Whole& whole = o.AddComponent<Whole>();
      whole.seen = &seen;
      ASSERT_EQ(o.GetComponent<Whole>(), &whole);  // the cast is known before it goes
      destroy(world, o, whole);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"part", "no whole"})) << way;
  }
}

struct Counter : engine::WorldSystem {
  // GetSystem hands the world to a system when it makes one, so the parameter is needed even
  // though it isn't used here.
  explicit Counter(engine::World&) {}
  int frames = 0;
  void Update() override { ++frames; }
};

// Each world has its own system of a type, however often and in whatever
// order the worlds ask for it.
TEST(Components, EachWorldKeepsItsOwnSystemOfAType) {
  engine::World first, second;
  // FindSystem just looks and gives null, while GetSystem makes the system on the first request
  // and returns the same one later.
  EXPECT_EQ(first.FindSystem<Counter>(), nullptr);
  Counter& a = first.GetSystem<Counter>();
  EXPECT_EQ(second.FindSystem<Counter>(), nullptr) << "the other world has none yet";
  Counter& b = second.GetSystem<Counter>();
  EXPECT_NE(&a, &b);
  // Asking the two worlds in turn would show an answer remembered for one world being given to the
  // other.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(&first.GetSystem<Counter>(), &a);
    EXPECT_EQ(first.FindSystem<Counter>(), &a);
    EXPECT_EQ(&second.GetSystem<Counter>(), &b);
  }
  // Frames belong to a world: running the first one updates its counter and leaves the second at
  // 0.
  first.Frame(0.02f);
  EXPECT_EQ(a.frames, 1);
  EXPECT_EQ(b.frames, 0);
}

// Points and vectors taken level by level through the hierarchy agree with
// the composed matrices, non-uniform scales and a flattened level included.
TEST(Transforms, PointsAndVectorsAgreeWithTheMatrices) {
  engine::testing::World world;
  SceneObject& a = world.Spawn("a");
  SceneObject& b = world.Spawn("b", &a.transform());
  SceneObject& c = world.Spawn("c", &b.transform());
  engine::Transform &ta = a.transform(), &tb = b.transform(), &tc = c.transform();
  ta.set_localPosition(Vector3{3, -2, 7});
  ta.set_localRotation(engine::Quaternion::Euler(10, 70, -30));
  ta.set_localScale(Vector3{2, 0.5f, 1.5f});
  tb.set_localPosition(Vector3{-1, 4, 0.5f});
  tb.set_localRotation(engine::Quaternion::Euler(-45, 15, 80));
  // Uneven scales under rotations produce shear, and the negative z mirrors, so position, rotation
  // and scale can't be combined in a simplified way without a visible difference.
  tb.set_localScale(Vector3{0.25f, 3, -1});
  tc.set_localPosition(Vector3{0.5f, 0.5f, -2});
  tc.set_localRotation(engine::Quaternion::Euler(5, -120, 33));
  // The tolerance grows with the expected value: near zero it is about 0.0001, and for a vector of
  // length 9 it is 0.001. A fixed one would be too strict for large results in float.
  const auto near = [](Vector3 x, Vector3 y) { return (x - y).magnitude() < 1e-4f * (1 + y.magnitude()); };
  const Vector3 p{1.5f, -3, 2.25f};
  // The second pass sets the y scale of b to 3 * 0 = 0. The matrix then has no true inverse, and
  // the inverse calls must still agree with whatever worldToLocalMatrix gives.
  for (const float flat : {1.0f, 0.0f}) {
    tb.set_localScale(Vector3{0.25f, 3 * flat, -1});
    const engine::Matrix4x4 m = tc.localToWorldMatrix(), inv = tc.worldToLocalMatrix();
    EXPECT_TRUE(near(tc.TransformPoint(p), m.MultiplyPoint3x4(p))) << flat;
    EXPECT_TRUE(near(tc.TransformVector(p), m.MultiplyVector(p))) << flat;
    // The position of a child is its local position taken through its parent's matrix; its own
    // rotation and scale play no part.
    EXPECT_TRUE(near(tc.position(), tb.localToWorldMatrix().MultiplyPoint3x4(tc.localPosition()))) << flat;
    EXPECT_TRUE(near(tc.InverseTransformPoint(p), inv.MultiplyPoint3x4(p))) << flat;
    EXPECT_TRUE(near(tc.InverseTransformVector(p), inv.MultiplyVector(p))) << flat;
  }
  // The loop ended with b flattened. No inverse can bring back a lost axis, so the scale is
  // restored before set_position is tried.
  tb.set_localScale(Vector3{0.25f, 3, -1});
  tc.set_position(p);
  EXPECT_TRUE(near(tc.position(), p)) << "set_position goes back through the inverse";
}

// World values read once are kept; after each kind of change every read of the
// child agrees bit for bit with a fresh chain of the same local values, which
// has nothing kept.
TEST(Transforms, KeptWorldValuesFollowEveryChange) {
  engine::testing::World world;
  using engine::Quaternion;
  using engine::Transform;
  // g, p and c form a line from grandparent to child; q is a separate root used as the new parent
  // in the reparenting cases.
  struct Chain {
    Transform *g, *p, *c, *q;
  };
  // Each level has a turn, and the levels above c have uneven scales, so a stale value at one
  // level shows in the child's world values.
  const auto build = [&] {
    Chain k;
    k.g = &world.Spawn("g").transform();
    k.p = &world.Spawn("p", k.g).transform();
    k.c = &world.Spawn("c", k.p).transform();
    k.q = &world.Spawn("q").transform();
    k.g->set_localPosition(Vector3{3, -2, 7});
    k.g->set_localRotation(Quaternion::Euler(10, 70, -30));
    k.g->set_localScale(Vector3{2, 0.5f, 1.5f});
    k.p->set_localPosition(Vector3{-1, 4, 0.5f});
    k.p->set_localRotation(Quaternion::Euler(-45, 15, 80));
    k.p->set_localScale(Vector3{0.25f, 3, -1});
    k.c->set_localPosition(Vector3{0.5f, 0.5f, -2});
    k.c->set_localRotation(Quaternion::Euler(5, -120, 33));
    k.q->set_localPosition(Vector3{9, 1, -4});
    k.q->set_localRotation(Quaternion::Euler(0, 45, 0));
    k.q->set_localScale(Vector3{1, 2, 3});
    return k;
  };
  // The same local values from the root down, in new transforms.
  const auto fresh = [&](const Transform& t) {
    // Collected from the object up to its root and then walked backwards, since a parent has to
    // exist before its child is made. Nothing is read from the new transforms on the way, so they
    // hold no kept world values.
    std::vector<const Transform*> up;
    for (const Transform* a = &t; a; a = a->parent()) up.push_back(a);
    Transform* made = nullptr;
    for (auto it = up.rbegin(); it != up.rend(); ++it) {
      made = &world.Spawn("fresh", made).transform();
      made->set_localPosition((*it)->localPosition());
      made->set_localRotation((*it)->localRotation());
      made->set_localScale((*it)->localScale());
    }
    return made;
  };
  // Compares bytes, so no rounding difference passes, and +0 and -0 count as different although ==
  // takes them as equal. The copy must go through the same arithmetic as the original to match.
  const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  const Vector3 point{1.5f, -3, 2.25f};
  // Reading the values makes the transforms keep them. Without this step before a change, a missed
  // update could go unnoticed, as there would be no old value to return.
  const auto readAll = [&](const Transform& t) {
    (void)t.position(), (void)t.rotation(), (void)t.lossyScale(), (void)t.localToWorldMatrix();
    (void)t.worldToLocalMatrix();
  };
  const auto expectFresh = [&](const Transform& t, const std::string& what) {
    const Transform& f = *fresh(t);
    EXPECT_TRUE(same(t.position(), f.position())) << what;
    EXPECT_TRUE(same(t.rotation(), f.rotation())) << what;
    EXPECT_TRUE(same(t.lossyScale(), f.lossyScale())) << what;
    EXPECT_TRUE(same(t.localToWorldMatrix(), f.localToWorldMatrix())) << what;
    EXPECT_TRUE(same(t.worldToLocalMatrix(), f.worldToLocalMatrix())) << what;
    // forward and InverseTransformPoint are checked as well, as they are derived from the pose and
    // must not lag behind it.
    EXPECT_TRUE(same(t.forward(), f.forward())) << what;
    EXPECT_TRUE(same(t.InverseTransformPoint(point), f.InverseTransformPoint(point))) << what;
  };
  const std::vector<std::pair<std::string, std::function<void(Chain&)>>> changes = {
      {"move", [](Chain& k) { k.c->set_localPosition(Vector3{2, 0, 1}); }},
      {"world move", [](Chain& k) { k.c->set_position(Vector3{-5, 5, 5}); }},
      {"translate", [](Chain& k) { k.c->Translate(Vector3{0, 1, 0}, engine::Space::World); }},
      {"rotate", [](Chain& k) { k.c->Rotate(Vector3{0, 30, 0}); }},
      {"world rotation", [](Chain& k) { k.c->set_rotation(Quaternion::Euler(20, 0, 5)); }},
      {"euler angles", [](Chain& k) { k.c->set_localEulerAngles(Vector3{1, 2, 3}); }},
      {"look at", [](Chain& k) { k.c->LookAt(Vector3{4, 4, 4}); }},
      {"rotate around", [](Chain& k) { k.c->RotateAround(Vector3{1, 0, 0}, Vector3::up, 40); }},
      {"scale", [](Chain& k) { k.c->set_localScale(Vector3{3, 3, 0.5f}); }},
      {"parent's move", [](Chain& k) { k.p->set_localPosition(Vector3{0, -7, 2}); }},
      {"grandparent's move", [](Chain& k) { k.g->set_position(Vector3{1, 1, 1}); }},
      {"grandparent's turn", [](Chain& k) { k.g->Rotate(Vector3::forward, 25, engine::Space::World); }},
      {"grandparent's scale", [](Chain& k) { k.g->set_localScale(Vector3{4, 1, 1}); }},
      {"reparent keeping the world pose", [](Chain& k) { k.c->SetParent(k.q, true); }},
      {"reparent keeping the local pose", [](Chain& k) { k.c->SetParent(k.q, false); }},
      {"parent reparented", [](Chain& k) { k.p->SetParent(k.q, false); }},
      {"to the root", [](Chain& k) { k.c->SetParent(nullptr, false); }},
      {"grandparent detaches", [](Chain& k) { k.g->DetachChildren(); }},
      {"inactive grandparent moves",
       [](Chain& k) {
         k.g->gameObject().SetActive(false);
         k.g->set_localPosition(Vector3{-3, 0, 0});
         k.g->gameObject().SetActive(true);
       }},
  };
  for (const auto& [what, change] : changes) {
    // A new chain for each change, so one case can't hide or disturb the next. The older chains
    // stay in the world, but the test works through pointers and never looks them up by name.
    Chain k = build();
    readAll(*k.g), readAll(*k.p), readAll(*k.c), readAll(*k.q);
    // Taken after the reads and before the change; the version must differ afterwards, also when
    // just an ancestor moved.
    const uint32_t version = k.c->poseVersion();
    change(k);
    EXPECT_NE(k.c->poseVersion(), version) << what;
    expectFresh(*k.c, what);
    expectFresh(*k.p, what + " (parent)");
    // Read again after a second change of the grandparent.
    k.g->set_localRotation(Quaternion::Euler(0, -15, 0));
    // The checks above read the values again, so they are kept once more, and the second change
    // has to be noticed like the first. Where c no longer hangs under g, the turn must leave it
    // equal to a fresh chain all the same.
    expectFresh(*k.c, what + ", then the grandparent turns");
  }
}

// A version read alone (no world value read before) still hears every move
// above it, and stays while nothing moves.
TEST(Transforms, PoseVersionHoldsUntilThePoseMoves) {
  engine::testing::World world;
  engine::Transform& g = world.Spawn("g").transform();
  engine::Transform& p = world.Spawn("p", &g).transform();
  engine::Transform& c = world.Spawn("c", &p).transform();
  engine::Transform& other = world.Spawn("other").transform();
  engine::Transform& apart = world.Spawn("apart").transform();
  // These run in order on one hierarchy and build on each other: the new parent's move reaches c
  // because p was put under other just before, and the last entry moves c as a root.
  const std::vector<std::pair<std::string, std::function<void()>>> moves = {
      {"grandparent moves", [&] { g.set_localPosition(Vector3{1, 2, 3}); }},
      {"parent turns", [&] { p.set_localEulerAngles(Vector3{0, 30, 0}); }},
      {"grandparent scales", [&] { g.set_localScale(Vector3{2, 2, 2}); }},
      {"parent reparented", [&] { p.SetParent(&other, false); }},
      {"new parent moves", [&] { other.set_position(Vector3{-4, 0, 0}); }},
      {"itself to the root", [&] { c.SetParent(nullptr, true); }},
      {"a root moves", [&] { c.set_localPosition(Vector3{0, 9, 0}); }},
  };
  for (const auto& [what, move] : moves) {
    const uint32_t version = c.poseVersion();
    // A real move in each round, of a transform that is neither above nor below c, so a version
    // shared by the whole world would fail here.
    apart.set_localPosition(apart.localPosition() + Vector3{0, 0, 1});
    EXPECT_EQ(c.poseVersion(), version) << what << ": only an unrelated object moved";
    c.set_localPosition(c.localPosition());  // the same bits: no move
    // Writing back the same value to an ancestor must not count as a move either; anything that
    // reuses results by version would otherwise redo them for nothing.
    g.set_localRotation(g.localRotation());
    EXPECT_EQ(c.poseVersion(), version) << what << ": the same values again";
    move();
    EXPECT_NE(c.poseVersion(), version) << what;
  }
}

// A change a walk down the hierarchy sees gives the changed object and every
// one above it a new stamp, and leaves other branches and plain moves alone.
TEST(Transforms, HierarchyStampMarksTheChangeAndWhatIsAbove) {
  engine::testing::World world;
  SceneObject& top = world.Spawn("top");
  SceneObject& mid = world.Spawn("mid", &top.transform());
  SceneObject& leaf = world.Spawn("leaf", &mid.transform());
  // A sibling branch of mid. Its stamp must hold through each change below, which all happen under
  // leaf.
  SceneObject& side = world.Spawn("side", &top.transform());
  SceneObject& away = world.Spawn("away");
  Probe* probe = &leaf.AddComponent<Probe>();
  // Lets the first frame pass before stamps are compared, so the probe's own start-up isn't mixed
  // into the first case.
  world.Step();
  SceneObject* child = nullptr;
  // The entries run in sequence and share state: the second destroys the child made by the first,
  // and away is brought in, reordered and taken out by the last three.
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"a child made", [&] { child = &world.Spawn("child", &leaf.transform()); }},
      {"it is destroyed",
       [&] {
         // The object leaves the hierarchy in the step, so the step is part of the change being
         // measured.
         engine::Object::Destroy(child);
         world.Step();
       }},
      {"turned off", [&] { leaf.SetActive(false); }},
      {"turned on", [&] { leaf.SetActive(true); }},
      {"a component added", [&] { leaf.AddComponent<Probe>(); }},
      {"a component disabled", [&] { probe->set_enabled(false); }},
      {"a component destroyed",
       [&] {
         engine::Object::Destroy(probe);
         world.Step();
       }},
      {"brought in from another branch", [&] { away.transform().SetParent(&leaf.transform()); }},
      {"moved among its siblings", [&] { away.transform().SetAsFirstSibling(); }},
      {"taken out again", [&] { away.transform().SetParent(nullptr); }},
  };
  for (const auto& [what, change] : changes) {
    // Read anew for each case, so a change is compared with the state just before it and not with
    // the start of the test.
    const uint64_t topWas = top.transform().hierarchyStamp(), midWas = mid.transform().hierarchyStamp();
    const uint64_t sideWas = side.transform().hierarchyStamp();
    change();
    EXPECT_NE(top.transform().hierarchyStamp(), topWas) << what;
    EXPECT_NE(mid.transform().hierarchyStamp(), midWas) << what;
    EXPECT_EQ(side.transform().hierarchyStamp(), sideWas) << what;
  }
  const uint64_t was = top.transform().hierarchyStamp();
  leaf.transform().set_localPosition(Vector3{1, 2, 3});
  mid.transform().set_localEulerAngles(Vector3{0, 90, 0});
  EXPECT_EQ(top.transform().hierarchyStamp(), was) << "a move changes no walk";
}

}  // namespace

namespace {

TEST(Templates, PrototypeIsReadableAndNeverWakes) {
  engine::testing::World world;
  events.clear();
  auto t = engine::Templates::Register("Sound", [](SceneObject& root) { root.AddComponent<Probe>().value = 9; });
  SceneObject& proto = t->Prototype();
  // Asking twice gives the same object; the builder isn't run again for a second prototype.
  EXPECT_EQ(&proto, &t->Prototype());
  EXPECT_EQ(proto.GetComponent<Probe>()->value, 9);
  // Even a full frame must not wake it, so the probe's Awake and Start leave no entry in events.
  world.Step();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(SceneObject::Find("Sound"), nullptr) << "prototypes are not in the live scene";
}

}  // namespace

namespace created {
struct Counted : engine::Behaviour {};
struct CountedToo : Counted {};
// Gives 0 for a type that isn't in the record, so a type never made and an unlisted one look the
// same to the tests.
uint64_t Made(const std::string& name) {
  for (const auto& t : engine::CreatedComponentTypes())
    if (t.name == name) return t.count;
  return 0;
}
}  // namespace created

// The record of creation counts each dynamic type by its qualified name, made
// in code or by a template, and a cast or lookup alone counts nothing.
TEST(Components, TheRecordOfCreationCountsEveryDynamicTypeMade) {
  using namespace created;
  engine::testing::World world;
  // The count isn't tied to this world, so the test measures the increase.
  const uint64_t before = Made("created::Counted");
  world.Spawn("a").AddComponent<Counted>();
  auto t = engine::Templates::Register("Record/Two", [](SceneObject& root) {
    root.AddComponent<CountedToo>();
    SceneObject::Create("child", &root.transform()).AddComponent<Counted>();
  });
  SceneObject* copy = engine::Instantiate(*t);
  ASSERT_NE(copy, nullptr);
  // Finds the CountedToo on the root, because a lookup for the base accepts a derived type. The
  // record doesn't: it counts the dynamic type.
  EXPECT_NE(copy->GetComponent<Counted>(), nullptr);
  Counted loose;
  EXPECT_EQ(engine::ComponentCast<CountedToo>(&loose), nullptr);
  // Two were made as exactly Counted: the one added in code and the one on the template's child.
  // The CountedToo goes under its own name, and loose is never attached to an object, which is
  // where counting takes place.
  EXPECT_EQ(Made("created::Counted"), before + 2);
  EXPECT_EQ(Made("created::CountedToo"), 1u);
  EXPECT_EQ(Made("engine::Transform"), 0u) << "every object's transform is left out";
}
