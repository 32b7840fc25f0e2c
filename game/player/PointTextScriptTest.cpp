// The floating text: what it shows of a text or a list, its rise towards the
// sky while it reads the right way from the camera, and its removal.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "engine/core/Transform.h"
#include "game/player/PointTextScript.h"
#include "game/world/WeaponModelParts.h"

namespace vexel {
namespace {

using engine::Value;
using engine::Vector3;

TEST(PointText, ShowsTheTextOrTheListsFifthElementRisesFacingAwayFromTheCameraAndGoes) {
  engine::testing::World world;
  engine::LogCapture log;
  auto& camera = world.Spawn("camera");
  camera.set_tag("MainCamera");
  camera.transform().set_position({0, 0, -10});
  engine::Ref<engine::SceneObject> text(engine::Instantiate(*PointTextScript::FloatingText(), Vector3::zero));
  ASSERT_TRUE(text);
  auto shown = [&] { return text->GetComponent<TextMesh>()->text; };

  text->SendMessage("SetText", Value("+30"), engine::SendMessageOptions::RequireReceiver);
  EXPECT_EQ(shown(), "+30");
  const engine::ValueArray list{Value(engine::FloatArray{1, 0, 0, 1}), Value(40), Value(0.75f), Value(0.5f),
                                Value("Blue took a flag")};
  text->SendMessage("SetText", Value(list), engine::SendMessageOptions::RequireReceiver);
  EXPECT_EQ(shown(), "Blue took a flag");
  text->SendMessage("SetText", Value(engine::ValueArray{Value(1), Value(2)}), engine::SendMessageOptions::RequireReceiver);
  EXPECT_EQ(shown(), "Blue took a flag") << "a list without its text changes nothing";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Floating text without its text"));

  world.StepSeconds(1);
  EXPECT_NEAR(text->transform().position().y, 1, 0.05f);
  // Turned half round about the world's up from facing the camera, so the
  // text reads the right way.
  const Vector3 toCamera = (camera.transform().position() - text->transform().position()).normalized();
  const Vector3 expected(-toCamera.x, toCamera.y, -toCamera.z);
  EXPECT_GT(Vector3::Dot(text->transform().forward(), expected), 0.999f);

  world.StepSeconds(1.5);
  EXPECT_FALSE(text) << "removed a while after it shows";
}

}  // namespace
}  // namespace vexel
