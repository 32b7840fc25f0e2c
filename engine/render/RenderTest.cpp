/*
 * Tests meshes, materials, textures, renderer instancing and PNG encoding through their public
 * calls. Many cases follow one pattern: make an edit, make a refused edit, then check that the
 * refusal left the earlier state alone. Others check who owns what, by changing a private copy and
 * looking at the shared original. Counters that belong to the whole process are compared with a
 * value read beforehand, since other tests move them too.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"

#include <png.h>

namespace engine {
namespace {

// A unit square in the z = 0 plane, split along the diagonal from corner 0 to corner 2. The
// winding decides the normal: (0,1,0) x (1,1,0) = (0,0,-1). Several tests rely on its four
// vertices and six indices.
std::shared_ptr<Mesh> Quad() {
  auto m = std::make_shared<Mesh>("quad");
  m->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  EXPECT_TRUE(m->SetTriangles({0, 1, 2, 0, 2, 3}));
  return m;
}

TEST(Mesh, BoundsNormalsAndIndexChecks) {
  auto m = Quad();
  EXPECT_EQ(m->bounds().min(), (Vector3{0, 0, 0}));
  EXPECT_EQ(m->bounds().max(), (Vector3{1, 1, 0}));
  m->RecalculateNormals();
  for (const Vector3& n : m->normals) EXPECT_EQ(n, (Vector3{0, 0, -1})) << "clockwise faces -z";

  LogCapture logs;
  // Three separate reasons to refuse: index 4 with vertices 0 to 3, a length that is no multiple
  // of three, and a sub-mesh that does not exist. Each logs one error.
  EXPECT_FALSE(m->SetTriangles({0, 1, 4}));
  EXPECT_FALSE(m->SetTriangles({0, 1}));
  EXPECT_FALSE(m->SetTriangles({0, 1, 2}, 3));
  EXPECT_EQ(logs.Count(LogLevel::Error), 3u);
  EXPECT_EQ(m->triangleCount(), 2u) << "a refused list leaves the old one";

  // Sub-mesh 1 has to exist before it can take triangles. The combined list then holds 6 + 3 = 9
  // indices.
  m->set_subMeshCount(2);
  EXPECT_TRUE(m->SetTriangles({3, 2, 1}, 1));
  EXPECT_EQ(m->triangles().size(), 9u);
  m->Clear();
  EXPECT_EQ(m->triangleCount(), 0u);
  EXPECT_EQ(m->vertexCount(), 0);
}

TEST(Mesh, SwapTrianglesHandsBackTheOldList) {
  auto m = Quad();
  std::vector<int32_t> list = {3, 2, 1};
  // The swap exchanges the two vectors' contents, so `list` comes back with the quad's six
  // indices.
  EXPECT_TRUE(m->SwapTriangles(list, 0, false));
  EXPECT_EQ(m->GetTriangles(0), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(list, (std::vector<int32_t>{0, 1, 2, 0, 2, 3})) << "the previous list, to reuse as a buffer";

  LogCapture logs;
  std::vector<int32_t> bad = {0, 1, 4};
  EXPECT_FALSE(m->SwapTriangles(bad));
  EXPECT_EQ(bad, (std::vector<int32_t>{0, 1, 4})) << "a refused list stays with the caller";
  EXPECT_EQ(m->GetTriangles(0), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(logs.Count(LogLevel::Error), 1u);

  // A vouched-for bound is checked against the vertices, not each index.
  std::vector<int32_t> below = {0, 1, 3};
  // The bound is refused although the indices 0, 1 and 3 would all fit: 5 is more than the four
  // vertices. A bound of 0 is refused as well.
  EXPECT_FALSE(m->SwapTrianglesBelow(below, 5));
  EXPECT_FALSE(m->SwapTrianglesBelow(below, 0));
  EXPECT_EQ(m->GetTriangles(0), (std::vector<int32_t>{3, 2, 1}));
  // The bound is exclusive, so 4 admits index 3 and equals the vertex count, the largest value
  // that fits here.
  EXPECT_TRUE(m->SwapTrianglesBelow(below, 4, 0, false));
  EXPECT_EQ(m->GetTriangles(0), (std::vector<int32_t>{0, 1, 3}));
  EXPECT_EQ(below, (std::vector<int32_t>{3, 2, 1}));
  // One error from the refused swap above and one from each of the two refused bounds.
  EXPECT_EQ(logs.Count(LogLevel::Error), 3u);
}

// Relative to what lives before, so other tests' textures and materials do not matter.
TEST(Material, LiveMaterialsAndTextureMemoryAreCounted) {
  const int materials = Material::loadedCount();
  const int64_t bytes = Texture::totalMemory();
  {
    auto icon = std::make_shared<Texture>("icon", 16, 8);
    auto target = std::make_shared<Texture>("target", 4, 4, true, 24);
    auto bad = std::make_shared<Texture>("bad", -3, 0, true, -8);  // one pixel, no depth
    // Four bytes a pixel, plus depth bits / 8 for a target: 512 for the icon, 4 * 4 * 7 = 112 for
    // the target and 4 for the one-pixel texture, 628 in all.
    EXPECT_EQ(Texture::totalMemory() - bytes, 16 * 8 * 4 + 4 * 4 * (4 + 3) + 4);
    auto skin = std::make_shared<Material>();
    Material copy(*skin);
    // A copy-constructed material counts like a made one; if the copy constructor missed the
    // counter, the destructor would take the total below its start.
    EXPECT_EQ(Material::loadedCount() - materials, 2);
  }
  EXPECT_EQ(Material::loadedCount(), materials);
  EXPECT_EQ(Texture::totalMemory(), bytes);
}

TEST(Renderer, InstanceMaterialsLeaveSharedOnesAlone) {
  testing::World world;
  auto shared = std::make_shared<Material>("Unlit");
  auto& a = world.Spawn("a").AddComponent<MeshRenderer>();
  auto& b = world.Spawn("b").AddComponent<MeshRenderer>();
  a.set_sharedMaterial(shared);
  b.set_sharedMaterial(shared);
  // Asking for material() swaps a copy into this renderer before the colour is written, so neither
  // `shared` nor `b` sees red.
  a.material()->color = Color::red;
  EXPECT_EQ(shared->color, Color::white);
  EXPECT_EQ(b.sharedMaterial(), shared);
  EXPECT_NE(a.sharedMaterial(), shared);
  EXPECT_EQ(a.material(), a.material()) << "one instance per renderer";
  EXPECT_EQ(a.material()->shader, "Unlit");
}

TEST(MeshFilter, OwnMeshIsACopy) {
  testing::World world;
  auto& f = world.Spawn("f").AddComponent<MeshFilter>();
  auto shared = Quad();
  f.sharedMesh = shared;
  // The first mesh() call replaces sharedMesh with a copy; the write must not reach the original.
  // The later call returns that same copy, with its triangles.
  f.mesh()->vertices[0] = Vector3{5, 5, 5};
  EXPECT_EQ(shared->vertices[0], (Vector3{0, 0, 0}));
  EXPECT_EQ(f.mesh()->triangleCount(), 2u);
}

}  // namespace
}  // namespace engine

TEST(ScreenCapture, EncodesRgbRowsAsPng) {
  // Top row red and green, bottom row blue and (10, 20, 30), so swapped rows, columns or channels
  // would all show up in the comparison.
  const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};  // 2 x 2
  const std::vector<uint8_t> file = engine::ScreenCapture::EncodePng(2, 2, rgb);
  ASSERT_GT(file.size(), 8u);
  // These eight bytes are the signature that starts every PNG file.
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8),
            (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
  // The format has to be set before PNG_IMAGE_SIZE, which works out the buffer size from it: 2 * 2
  // * 3 = 12 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> back(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(back, rgb);
  EXPECT_TRUE(engine::ScreenCapture::EncodePng(2, 2, {1, 2, 3}).empty()) << "pixels that do not fill the picture";
  const int before = static_cast<int>(engine::ScreenCapture::captures());
  EXPECT_FALSE(engine::ScreenCapture::CaptureScreenshotAsPng().empty());
  EXPECT_EQ(engine::ScreenCapture::captures(), before + 1);
}

TEST(Texture, PixelsAreSetOrLoadedWithRowsFromTheBottom) {
  engine::Texture texture("t", 2, 1);
  // The count must be exactly width * height, here 2; a refused list leaves no pixels behind.
  EXPECT_FALSE(texture.SetPixels32({engine::Color32(1, 2, 3, 4)})) << "one pixel for two";
  EXPECT_TRUE(texture.pixels().empty());
  const uint64_t before = texture.version();
  EXPECT_TRUE(texture.SetPixels32({engine::Color32(1, 2, 3, 4), engine::Color32(5, 6, 7, 8)}));
  EXPECT_NE(texture.version(), before);
  // A 1 x 2 picture, red on top of blue: the texture's first row is the bottom one.
  const std::vector<uint8_t> png = engine::ScreenCapture::EncodePngRgba(1, 2, {255, 0, 0, 255, 0, 0, 255, 128});
  // Loading also resizes: the 2 x 1 texture becomes 1 x 2.
  ASSERT_TRUE(texture.LoadImage(png));
  EXPECT_EQ(texture.width(), 1);
  EXPECT_EQ(texture.height(), 2);
  // Blue comes first because row 0 is the bottom one, and its alpha of 128 survives the round
  // trip.
  EXPECT_EQ(texture.GetPixels32(), (std::vector<engine::Color32>{{0, 0, 255, 128}, {255, 0, 0, 255}}));
  engine::LogCapture quiet;
  std::vector<uint8_t> broken = png;
  // Half a file still starts with a valid signature, so this covers a failure later than the one
  // for the three letters below.
  broken.resize(broken.size() / 2);
  EXPECT_FALSE(texture.LoadImage(broken));
  EXPECT_FALSE(texture.LoadImage({'n', 'o', 't'}));
  EXPECT_EQ(texture.height(), 2) << "a picture that does not decode leaves the texture as it was";
  // A render target's pixels come from the device that drew it: none without one.
  engine::Texture target("rt", 4, 4, true);
  EXPECT_TRUE(target.GetPixels32().empty());
}

TEST(Mesh, ItsVersionChangesWithEveryEditAndCopy) {
  engine::Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  uint64_t seen = mesh.version();
  // Each call compares with the version last seen and then moves that mark, so it reports only
  // edits since the previous call. Calling it twice for one step would give false the second time.
  auto changed = [&] {
    const bool c = mesh.version() != seen;
    seen = mesh.version();
    return c;
  };
  EXPECT_TRUE(mesh.SetTriangles({0, 1, 2}));
  EXPECT_TRUE(changed()) << "SetTriangles";
  mesh.RecalculateBounds();
  EXPECT_FALSE(changed()) << "bounds alone";
  mesh.RecalculateNormals();
  EXPECT_TRUE(changed()) << "normals";
  mesh.colors32.assign(3, engine::Color32(1, 1, 1, 1));
  // The streams are plain public vectors, so the mesh cannot notice writes to them; the writer has
  // to mark it.
  mesh.MarkModified();
  EXPECT_TRUE(changed()) << "streams written in place";
  const engine::Mesh copy(mesh);
  EXPECT_NE(copy.version(), mesh.version());
  mesh.Clear();
  EXPECT_TRUE(changed()) << "Clear";
}
