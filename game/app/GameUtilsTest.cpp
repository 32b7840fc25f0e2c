/*
 * Checks the scene helpers and the canvas scaling against small hand-built worlds with results
 * worked out in advance. The hierarchy tests share one four-object tree in which two objects carry
 * the same name, so that search order shows. The explosion and canvas tests run tables of cases,
 * with a fresh world for each. The canvas tests also reset static state by hand, because it
 * outlives a single world.
 */
#include "game/app/GameUtils.h"

#include <gtest/gtest.h>

#include "engine/core/Testing.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/imgui/GUI.h"
#include "game/app/VUI.h"

namespace vexel::game {
namespace {

using engine::Vector3;

// The shape is root with children a and x, and another x under a. The world must stay the first
// member: members are initialised in declaration order, and the references below are spawned from
// it.
struct Tree {
  engine::testing::World world;
  engine::SceneObject& root = world.Spawn("root");
  engine::SceneObject& a = world.Spawn("a", &root.transform());
  engine::SceneObject& a1 = world.Spawn("x", &a.transform());
  engine::SceneObject& b = world.Spawn("x", &root.transform());
};

TEST(GameUtils, FindsDepthFirstWithTheObjectItselfFirst) {
  Tree t;
  EXPECT_EQ(GameUtils::FindChildRecursively(t.root.transform(), "root"), &t.root.transform());
  // The earlier child's subtree wins over a later child of the same name.
  EXPECT_EQ(GameUtils::FindGORecursively(t.root.transform(), "x"), &t.a1);
  EXPECT_EQ(GameUtils::FindChildRecursively(t.root.transform(), "none"), nullptr);
  // The later sibling gets the layer first, which shows that tree order decides the result and not
  // the order of assignment.
  t.b.set_layer(5);
  t.a1.set_layer(5);
  EXPECT_EQ(GameUtils::FindLayerRecursively(t.root.transform(), 5), &t.a1.transform());
}

TEST(GameUtils, LayerChangesOverHierarchies) {
  // The names are registered before the helpers look them up; an unknown name would resolve to -1.
  engine::LayerMask::SetLayerName(20, "Hands");
  engine::LayerMask::SetLayerName(21, "Preview");
  Tree t;
  GameUtils::SetChildLayersRecursively(t.root.transform(), "Hands");
  EXPECT_EQ(t.root.layer(), 0);
  EXPECT_EQ(t.a1.layer(), 20);
  EXPECT_EQ(t.b.layer(), 20);
  // Puts a off the source layer between root and a1, so the next call must walk through a
  // non-matching parent to reach a1.
  t.a.set_layer(0);
  GameUtils::ChangeLayersRecursively(t.root.transform(), "Hands", "Preview");
  EXPECT_EQ(t.root.layer(), 0);
  EXPECT_EQ(t.a.layer(), 0);
  EXPECT_EQ(t.a1.layer(), 21);
  // Both objects named x are on Preview by now; the one under a comes first.
  EXPECT_EQ(GameUtils::FindLayersRecursively(t.root.transform(), "Preview"), &t.a1.transform());
  // This overload has no source layer, so it overwrites the mix of layers 0 and 21 on all four
  // objects.
  GameUtils::ChangeLayersRecursively(t.root.transform(), "Hands");
  for (auto* o : {&t.root, &t.a, &t.a1, &t.b}) EXPECT_EQ(o->layer(), 20);
}

TEST(GameUtils, HideRendererSkipsInactiveChildren) {
  Tree t;
  auto& own = t.root.AddComponent<engine::MeshRenderer>();
  auto& shown = t.a1.AddComponent<engine::MeshRenderer>();
  auto& off = t.b.AddComponent<engine::MeshRenderer>();
  // Deactivated before the hide, so its renderer is passed over and stays enabled.
  t.b.SetActive(false);
  GameUtils::HideRenderer(t.root, true);
  EXPECT_FALSE(own.enabled);
  EXPECT_FALSE(shown.enabled);
  EXPECT_TRUE(off.enabled);
  GameUtils::HideRenderer(t.root, false);
  EXPECT_TRUE(shown.enabled);
}

TEST(GameUtils, SkinnedMeshSwapBindsTheOwnersBones) {
  engine::testing::World world;
  auto& owner = world.Spawn("weapon");
  auto& spine = world.Spawn("spine", &owner.transform());
  auto& hand = world.Spawn("hand", &spine.transform());
  auto& oldObj = world.Spawn("gloves", &owner.transform());
  auto& o = oldObj.AddComponent<engine::SkinnedMeshRenderer>();
  // A separate model with its own spine. Only the name links it to the owner's spine, so the
  // pointer checks below tell a rebound bone from a copied one.
  auto& model = world.Spawn("skin");
  auto& bone1 = world.Spawn("spine", &model.transform());
  auto& bone2 = world.Spawn("finger", &model.transform());
  auto& newObj = world.Spawn("mesh", &model.transform());
  newObj.transform().set_localPosition(Vector3(1, 2, 3));
  auto& n = newObj.AddComponent<engine::SkinnedMeshRenderer>();
  // Gives the new renderer a mesh the old one lacks, so the swap gets past its early return and
  // rebuilds the bone list.
  n.sharedMesh = std::make_shared<engine::Mesh>();
  n.rootBone = &bone1.transform();
  // The unmatched bone comes first, so dropping it instead of storing null would move spine to
  // index 0 and fail the checks.
  n.bones = {&bone2.transform(), &bone1.transform()};
  auto material = std::make_shared<engine::Material>();
  (void)hand;

  GameUtils::ChangeSkinnedMesh(o, n, material);
  EXPECT_EQ(o.sharedMesh, n.sharedMesh);
  EXPECT_EQ(o.rootBone.get(), &spine.transform());
  ASSERT_EQ(o.bones.size(), 2u);
  EXPECT_EQ(o.bones[0].get(), nullptr);  // the owner has no "finger"
  EXPECT_EQ(o.bones[1].get(), &spine.transform());
  EXPECT_EQ(o.sharedMaterial(), material);
  EXPECT_EQ(o.transform().localPosition(), Vector3(1, 2, 3));
  // Extents are half the size, so the 2-unit box reads as 1 on each axis.
  EXPECT_EQ(o.localBounds.extents, Vector3(1, 1, 1));
  EXPECT_EQ(n.localBounds.extents, Vector3(1, 1, 1));
}

// A thin wall of the block world (layer 8) crossing the x axis at `x`, its face
// turned `angle` degrees away from facing the explosion at the origin.
void Wall(engine::testing::World& world, float x, float angle, int layer = 8) {
  auto& o = world.Spawn("wall");
  o.set_layer(layer);
  o.transform().set_position(Vector3(x, 0, 0));
  o.transform().set_rotation(engine::Quaternion::Euler(0, angle, 0));
  // Thin along x, so the hit lies close to the given position, and 20 units wide, so a turned wall
  // still crosses the ray.
  o.AddComponent<engine::BoxCollider>().set_size(Vector3(0.01f, 20, 20));
}

TEST(GameUtils, ExplosionLineOfSight) {
  struct Case {
    std::vector<std::pair<float, float>> walls;  // (x, angle)
    float expected;
  };
  // Starting from 100, a wall at 60 degrees halves the damage and two leave 25. One at 40 degrees
  // blocks it and one at 85 changes nothing. The wall at 0.5 blocks despite its 60 degrees because
  // it stands within 1 unit.
  const Case cases[] = {
      {{}, 100},
      {{{3, 60}}, 50},
      {{{3, 60}, {6, 60}}, 25},
      {{{3, 40}}, 0},
      {{{3, 85}}, 100},
      {{{0.5f, 60}}, 0},
      {{{3, 85}, {6, 60}}, 50},
  };
  for (const Case& c : cases) {
    engine::testing::World world;
    for (auto [x, angle] : c.walls) Wall(world, x, angle);
    world.Step();
    EXPECT_FLOAT_EQ(GameUtils::ExplosionRaycast(Vector3::zero, Vector3(10, 0, 0), 100), c.expected)
        << c.walls.size() << " walls";
  }
  engine::testing::World world;
  // Squarely facing the explosion, this wall would reduce the damage to 0 on layer 8; on layer 3
  // the query passes it by.
  Wall(world, 3, 0, 3);  // only the block world occludes
  world.Step();
  EXPECT_FLOAT_EQ(GameUtils::ExplosionRaycast(Vector3::zero, Vector3(10, 0, 0), 100), 100);
}

TEST(GameUtils, RaycastOtherSkipsTheCastersOwnColliders) {
  engine::testing::World world;
  auto& me = world.Spawn("me");
  auto& part = world.Spawn("arm", &me.transform());
  part.transform().set_position(Vector3(2, 0, 0));
  part.AddComponent<engine::BoxCollider>();
  auto& other = world.Spawn("other");
  other.transform().set_position(Vector3(5, 0, 0));
  other.AddComponent<engine::BoxCollider>();
  world.Step();
  engine::RaycastHit hit;
  // The mask -1 has all bits set, so layers play no part here. The arm at x = 2 is nearer but
  // belongs to the caster; the hit is the near face of the unit box at 5, hence 4.5.
  ASSERT_TRUE(GameUtils::RaycastOther(me, engine::Ray(Vector3::zero, Vector3::right), hit, 100, -1));
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
  // A range of 3 reaches only the caster's arm. The hit still holds the previous result at this
  // point, so the null collider shows it was cleared.
  EXPECT_FALSE(GameUtils::RaycastOther(me, engine::Ray(Vector3::zero, Vector3::right), hit, 3, -1));
  EXPECT_EQ(hit.collider, nullptr);
}

TEST(GameUtils, SmallVectorAndColourFunctions) {
  EXPECT_EQ(GameUtils::HexColor(engine::Color(1, 0, 0, 0.2f)), "FF0000");
  // 0.5 * 255 = 127.5, which rounds to 128, or 80 in hexadecimal.
  EXPECT_EQ(GameUtils::HexColor(engine::Color(0.5f, 0.5f, 0.5f, 1)), "808080");
  // 2 and -1 are clamped to 1 and 0, and 0.0196 * 255 = 4.998 rounds to 5.
  EXPECT_EQ(GameUtils::HexColor(engine::Color(2, -1, 0.0196f, 1)), "FF0005");
  // All three are exact halves in binary, so they go to the even neighbour: 2, 4 and -2.
  Vector3 v(2.5f, 3.5f, -2.5f);
  GameUtils::RoundVector(v, 0);
  EXPECT_EQ(v, Vector3(2, 4, -2));
  // 0.125 * 100 = 12.5 rounds to 12, giving 0.12, while 1.25 already has two decimals and stays.
  Vector3 w(1.25f, 0.125f, 7.0f);
  GameUtils::RoundVector(w, 2);
  EXPECT_FLOAT_EQ(w.x, 1.25f);
  EXPECT_FLOAT_EQ(w.y, 0.12f);
  const Vector3 a(0, 0, 0), b(10, 0, 0);
  // The projection fractions are 1.5, -0.1 and 0.4 in turn, covering both clamped ends and the
  // inside.
  EXPECT_EQ(GameUtils::GetClosestPointOnLineSegment(a, b, Vector3(15, 3, 0)), b);
  EXPECT_EQ(GameUtils::GetClosestPointOnLineSegment(a, b, Vector3(-1, 3, 0)), a);
  EXPECT_EQ(GameUtils::GetClosestPointOnLineSegment(a, b, Vector3(4, 3, 0)), Vector3(4, 0, 0));
  // The point lies 7 units behind the origin and 3 above the line; only the 3 counts.
  EXPECT_FLOAT_EQ(GameUtils::DistanceToLine(engine::Ray(Vector3(0, 1, 0), Vector3::right), Vector3(-7, 4, 0)), 3);
  for (int i = 0; i < 20; ++i) {
    Vector3 r = GameUtils::RandomizeVector(-2, 3);
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(r[k], -2);
      EXPECT_LE(r[k], 3);
    }
  }
}

TEST(VUI, CanvasSizeForScreens) {
  struct Case {
    int w, h, canvasW, canvasH;
    float scale;
  };
  // In these cases the canvas is 600 high while that leaves it at least 1000 wide; otherwise it is
  // 1000 wide and the height follows. For 1024x768, 600 high would give 800 wide, so it becomes
  // 1000x750. The scale is screen width over canvas width, after rounding: 1920 / 1067.
  const Case cases[] = {
      {2340, 1080, 1300, 600, 1.8f}, {2400, 1200, 1200, 600, 2.0f},  {1024, 768, 1000, 750, 1.024f},
      {1920, 1080, 1067, 600, 1920.0f / 1067}, {800, 600, 1000, 750, 0.8f}, {1000, 1000, 1000, 1000, 1.0f},
  };
  for (const Case& c : cases) {
    engine::testing::World world;
    engine::Input::System().SetScreenSize(c.w, c.h);
    // Zero sizes make DownScale compute a new canvas; without this the first case's size would
    // carry over.
    ui::VUI::activeWidth = ui::VUI::activeHeight = 0;
    ui::VUI::DownScale();
    EXPECT_EQ(ui::VUI::width(), c.canvasW) << c.w << "x" << c.h;
    EXPECT_EQ(ui::VUI::height(), c.canvasH) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(ui::VUI::scale, c.scale) << c.w << "x" << c.h;
  }
}

TEST(VUI, KeepsTheCanvasOnceComputedAndScalesTheOverlays) {
  engine::testing::World world;
  engine::Input::System().SetScreenSize(2340, 1080);
  ui::VUI::activeWidth = ui::VUI::activeHeight = 0;
  ui::VUI::DownScale();
  // Half the screen with the canvas kept at 1300 gives 1170 / 1300 = 0.9.
  engine::Input::System().SetScreenSize(1170, 540);
  ui::VUI::DownScale();
  EXPECT_EQ(ui::VUI::width(), 1300);
  EXPECT_FLOAT_EQ(ui::VUI::scale, 0.9f);
  const auto& m = engine::imgui::GUI::matrix();
  // The matrix scales x and y by 0.9 and leaves z alone.
  EXPECT_EQ(m.MultiplyPoint(Vector3(100, 200, 5)), Vector3(90, 180, 5));
}

}  // namespace
}  // namespace vexel::game
