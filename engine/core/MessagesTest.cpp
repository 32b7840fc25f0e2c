/*
 * Checks message delivery from SendMessage, BroadcastMessage, SendMessageUpwards and Invoke down
 * to the handlers. The test behaviours record their calls, as strings in got or as counters, so a
 * test sends messages, steps the world where time matters and compares the record. Since got keeps
 * the order of the calls, the comparisons cover order as well as delivery.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"

namespace {

using engine::SendMessageOptions;
using engine::Value;

struct Door : engine::Behaviour {
  std::vector<std::string> got;
  void Open() { got.push_back("Open"); }
  // Takes a short, so that the tests can tell a Short argument from an Int one.
  void Damage(int16_t amount) { got.push_back("Damage short " + std::to_string(amount)); }
  void Say(const std::string& text) { got.push_back("Say " + text); }
  // Records the kind instead of the value, which shows that a Value parameter receives its
  // argument unconverted.
  void Any(const Value& v) { got.push_back("Any " + std::string(engine::TypeName(v.type()))); }
  engine::Routine Animate() {
    got.push_back("Animate");
    // Splits the handler in two, so that got shows whether the world resumed it after the first
    // step.
    co_await engine::NextFrame();
    got.push_back("Animated");
  }
  void Target(engine::Ref<Door> other) { got.push_back(other ? "Target door" : "Target none"); }
  ENGINE_MESSAGES_INLINE(Door, Open, Damage, Say, Any, Animate, Target)
};

// Lists only its own handler; Door's are reached through the parent table.
struct BigDoor : Door {
  void Slam() { got.push_back("Slam"); }
  ENGINE_MESSAGES_INLINE(BigDoor, Slam)
};

struct Other : engine::Behaviour {
  int opened = 0;
  void Open() { ++opened; }
  ENGINE_MESSAGES_INLINE(Other, Open)
};

// More names than a small index holds, one of them a base's name taken over.
struct Crowded : BigDoor {
  // Hides Door's Open, which is not virtual, so only the order of the lookup decides which of the
  // two runs.
  void Open() { got.push_back("Crowded Open"); }
  void A() { got.push_back("A"); }
  void B() { got.push_back("B"); }
  void C() { got.push_back("C"); }
  void D() { got.push_back("D"); }
  void E() { got.push_back("E"); }
  void F() { got.push_back("F"); }
  void G() { got.push_back("G"); }
  void H() { got.push_back("H"); }
  void I() { got.push_back("I"); }
  void J() { got.push_back("J"); }
  // These 11 names, BigDoor's 1 and Door's 6 make at least 18 entries. The index doubles from 4
  // until it has twice as many slots as entries, so it gets 64 or more.
  ENGINE_MESSAGES_INLINE(Crowded, Open, A, B, C, D, E, F, G, H, I, J)
};

// The members are built in this order, each from the one before. Every test gets a new fixture, so
// got starts out empty.
struct Messages : ::testing::Test {
  engine::testing::World world;
  engine::SceneObject& obj = world.Spawn("door");
  Door& door = obj.AddComponent<Door>();
};

TEST_F(Messages, CallsTheNamedHandlerWithTheExactKind) {
  engine::LogCapture logs;
  obj.SendMessage("Damage", Value::Short(7));
  // Leaves no entry in got, only the logged error that names the kind Int.
  obj.SendMessage("Damage", Value(7));  // an int is not a short
  obj.SendMessage("Say", Value("hi"));
  obj.SendMessage("Open", Value(1.5f));  // a parameterless handler ignores the argument
  obj.SendMessage("Any", Value::Short(1));
  EXPECT_EQ(door.got, (std::vector<std::string>{"Damage short 7", "Say hi", "Open", "Any Short"}));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Int"));
}

TEST_F(Messages, UnknownNameReachesNobody) {
  engine::LogCapture logs;
  // Names are case-sensitive, so Open is not found, and the option keeps the miss out of the log.
  EXPECT_FALSE(obj.SendMessage("open", Value(), SendMessageOptions::DontRequireReceiver));
  EXPECT_TRUE(door.got.empty());
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0u);
  // By default a receiver is required, so this miss is logged.
  EXPECT_FALSE(obj.SendMessage("Close"));
  EXPECT_TRUE(logs.Contains("SendMessage Close has no receiver!"));
}

TEST_F(Messages, EveryComponentWithTheHandlerIsCalledDisabledOnesToo) {
  auto& other = obj.AddComponent<Other>();
  // Disabling a component does not stop its messages, unlike deactivating its object.
  other.set_enabled(false);
  obj.SendMessage("Open");
  EXPECT_EQ(door.got, (std::vector<std::string>{"Open"}));
  EXPECT_EQ(other.opened, 1);
}

TEST_F(Messages, InactiveObjectsReceiveNothing) {
  obj.SetActive(false);
  EXPECT_FALSE(obj.SendMessage("Open", Value(), SendMessageOptions::DontRequireReceiver));
  EXPECT_TRUE(door.got.empty());
}

TEST_F(Messages, DerivedClassesSeeBaseHandlers) {
  auto& big = world.Spawn("big").AddComponent<BigDoor>();
  big.gameObject().SendMessage("Slam");
  big.gameObject().SendMessage("Open");
  EXPECT_EQ(big.got, (std::vector<std::string>{"Slam", "Open"}));
}

TEST_F(Messages, EveryNameOfAClassAndItsBasesIsFoundTheClasssOwnFirst) {
  auto& crowded = world.Spawn("crowded").AddComponent<Crowded>();
  const std::vector<std::string> names = {"J", "A", "Slam", "Say", "E", "F", "Open", "B", "C", "D", "G", "H", "I"};
  // The handlers without a parameter ignore the argument; Say is the one that records it.
  for (const std::string& name : names) EXPECT_TRUE(crowded.gameObject().SendMessage(name, Value("x"))) << name;
  // Misses must end too: probing stops at the first empty slot, and the index has at least as many
  // empty slots as names.
  EXPECT_FALSE(crowded.gameObject().SendMessage("K", Value(), SendMessageOptions::DontRequireReceiver));
  EXPECT_FALSE(crowded.gameObject().SendMessage("", Value(), SendMessageOptions::DontRequireReceiver));
  EXPECT_EQ(crowded.got, (std::vector<std::string>{"J", "A", "Slam", "Say x", "E", "F", "Crowded Open", "B", "C", "D",
                                                   "G", "H", "I"}));
}

TEST_F(Messages, RoutineHandlerStartsOnTheReceiver) {
  obj.SendMessage("Animate");
  // One step is enough to pass the NextFrame wait.
  world.Step();
  EXPECT_EQ(door.got, (std::vector<std::string>{"Animate", "Animated"}));
}

TEST_F(Messages, ObjectArgumentsArriveAsRefs) {
  obj.SendMessage("Target", Value(door.handle()));
  // A null Value still calls the handler, with an empty Ref.
  obj.SendMessage("Target", Value());
  EXPECT_EQ(door.got, (std::vector<std::string>{"Target door", "Target none"}));
}

TEST_F(Messages, BroadcastAndUpwards) {
  auto& child = world.Spawn("child", &obj.transform());
  auto& grandchild = world.Spawn("grandchild", &child.transform());
  auto& c = child.AddComponent<Other>();
  auto& g = grandchild.AddComponent<Other>();
  obj.BroadcastMessage("Open");
  EXPECT_EQ(door.got.size(), 1u);
  // One call each for child and grandchild.
  EXPECT_EQ(c.opened + g.opened, 2);
  // Goes from the grandchild through the child to the door, raising each of the three from 1 to 2.
  grandchild.SendMessageUpwards("Open");
  EXPECT_EQ(door.got.size(), 2u);
  EXPECT_EQ(c.opened, 2);
  EXPECT_EQ(g.opened, 2);
  child.SetActive(false);
  obj.BroadcastMessage("Open");
  EXPECT_EQ(c.opened, 2) << "inactive children are skipped";
}

TEST_F(Messages, LifecycleNamesAreHandlers) {
  // Wake declares no table and uses the one it inherits; the call reaches its override because
  // Awake is virtual.
  struct Wake : engine::Behaviour {
    int awakes = 0;
    void Awake() override { ++awakes; }
  };
  auto& w = obj.AddComponent<Wake>();
  obj.BroadcastMessage("Awake", Value(), SendMessageOptions::DontRequireReceiver);
  // One call came from adding the component, the other from the message.
  EXPECT_EQ(w.awakes, 2);
}

TEST_F(Messages, InvokeCallsLaterAndRepeats) {
  struct Ticker : engine::Behaviour {
    int ticks = 0;
    void Tick() { ++ticks; }
    ENGINE_MESSAGES_INLINE(Ticker, Tick)
  };
  auto& t = obj.AddComponent<Ticker>();
  t.Invoke("Tick", 0.1f);
  EXPECT_TRUE(t.IsInvoking("Tick"));
  world.StepSeconds(0.08);
  EXPECT_EQ(t.ticks, 0);
  // The total is now 0.12 seconds, past the delay of 0.1.
  world.StepSeconds(0.04);
  EXPECT_EQ(t.ticks, 1);
  EXPECT_FALSE(t.IsInvoking());

  t.InvokeRepeating("Tick", 0, 0.1f);
  world.StepSeconds(0.5);
  // With no delay the calls fall at 0, 0.1, 0.2, 0.3, 0.4 and 0.5 seconds, both ends included.
  EXPECT_EQ(t.ticks, 6);
  t.CancelInvoke("Tick");
  world.StepSeconds(0.5);
  EXPECT_EQ(t.ticks, 6);

  engine::LogCapture logs;
  // An unknown name is reported in the log.
  t.Invoke("Nope", 0);
  EXPECT_TRUE(logs.Contains("Trying to Invoke method"));
}

}  // namespace
