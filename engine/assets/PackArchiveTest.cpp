/*
 * Tests the pack archive, the assets loaded from it and the on-device cache, using zips that
 * BuildPack makes on the spot. The PackArchive tests open good, hostile and damaged zips and look
 * at the error text to tell why one was refused. The AssetPack tests wrap an opened archive and
 * load typed assets by name, inside a testing::World. The PackCache tests share a fixture that
 * points the cache's static folder at a temporary one, which must happen before any cache call.
 */
#include "engine/assets/PackArchive.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetPack.h"
#include "engine/assets/PackCache.h"
#include "engine/assets/PackTesting.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/render/Material.h"

namespace engine {
namespace {

using testing::BuildPack;
using testing::Bytes;

TEST(PackArchive, ReadsEntriesOfAZipPack) {
  auto bytes = BuildPack({{"a.txt", Bytes("alpha")}, {"dir/b.bytes", std::vector<uint8_t>(100000, 7)}});
  std::string error;
  auto pack = PackArchive::Open(bytes, error);
  ASSERT_TRUE(pack) << error;
  EXPECT_EQ(pack->names(), (std::vector<std::string>{"a.txt", "dir/b.bytes"}));
  EXPECT_EQ(pack->Read("a.txt"), Bytes("alpha"));
  EXPECT_EQ(pack->Size("dir/b.bytes"), 100000u);
  EXPECT_EQ(pack->Read("dir/b.bytes")->size(), 100000u);
  // An absent entry is an ordinary failure: nullopt, with the reason in `error`.
  EXPECT_FALSE(pack->Read("c.txt", &error));
  EXPECT_NE(error.find("no entry"), std::string::npos);
}

TEST(PackArchive, RefusesHostileIndexes) {
  struct Case {
    const char* what;
    std::vector<testing::PackEntry> entries;
  };
  // Each case has one bad entry, and one is enough to refuse the pack: in the last, "ok.txt" comes
  // first and is fine, yet Open still fails.
  const Case cases[] = {
      {"parent folder", {{"../escape.txt", Bytes("x")}}},
      {"inner parent", {{"a/../../b.txt", Bytes("x")}}},
      {"absolute", {{"/etc/passwd", Bytes("x")}}},
      {"empty part", {{"a//b.txt", Bytes("x")}}},
      {"backslash", {{"a\\..\\b.txt", Bytes("x")}}},
      {"drive", {{"C:/b.txt", Bytes("x")}}},
      {"link", {{"ok.txt", Bytes("x")}, {"link.txt", Bytes("/etc/passwd"), true}}},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(PackArchive::Open(BuildPack(c.entries), error)) << c.what;
    // The word comes from the name and link check, so a zip that failed to open for some other
    // reason would not pass here.
    EXPECT_NE(error.find("refused"), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  PackArchive::Limits few;
  // Three entries against a limit of two.
  few.maxEntries = 2;
  EXPECT_FALSE(PackArchive::Open(BuildPack({{"a", {}}, {"b", {}}, {"c", {}}}), error, few));
  PackArchive::Limits small;
  small.maxEntryBytes = 1000;
  // One byte over the limit of 1000.
  EXPECT_FALSE(PackArchive::Open(BuildPack({{"big", std::vector<uint8_t>(1001)}}), error, small));
  small.maxEntryBytes = 1000;
  // Each entry of 800 is within 1000, so only the running total, 1600 against 1500, can refuse
  // this pack.
  small.maxTotalBytes = 1500;
  EXPECT_FALSE(PackArchive::Open(BuildPack({{"a", std::vector<uint8_t>(800)}, {"b", std::vector<uint8_t>(800)}}),
                                 error, small));
  EXPECT_FALSE(PackArchive::Open(Bytes("PK not a zip at all"), error));
  EXPECT_FALSE(PackArchive::Open({}, error));
}

TEST(PackArchive, DamagedPacksAreRefusedOrTheirEntriesReportedDamaged) {
  auto good = BuildPack({{"a.txt", std::vector<uint8_t>(5000, 'a')}, {"b.txt", Bytes("bravo")}});
  std::string error;
  // Cut anywhere: never opens with a damaged index.
  for (size_t cut : {good.size() - 1, good.size() / 2, size_t{30}}) {
    // A zip's directory stands at the end of the file, so even a cut of one byte damages it. 30
    // bytes is just the fixed part of the first entry's local header.
    std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<long>(cut));
    EXPECT_FALSE(PackArchive::Open(part, error)) << cut;
  }
  // A changed byte of compressed data: the entry reads as damaged, the other one fine.
  auto flipped = good;
  // The local header takes 30 bytes and the name "a.txt" 5, so without an extra field the data
  // starts at 35 and byte 40 lies inside it. The directory is untouched, which is why Open still
  // succeeds and only Read finds the damage.
  flipped[40] ^= 0x55;
  auto pack = PackArchive::Open(flipped, error);
  ASSERT_TRUE(pack) << error;
  EXPECT_FALSE(pack->Read("a.txt", &error));
  EXPECT_NE(error.find("damaged"), std::string::npos);
  EXPECT_EQ(pack->Read("b.txt"), Bytes("bravo"));
}

// "step" is both a sound and a picture here, so a bare name needs the asked-for type to settle
// which one is meant.
TEST(AssetPack, FindsAssetsByPathOrBareNameAndKind) {
  testing::World world;
  auto bytes = BuildPack({
      {"Sounds/step.wav", testing::Wav(0.5f)},
      {"Icons/step.png", testing::Png(8, 4)},
      {"Materials/skin.mat", Bytes(R"({"shader": "Legacy", "color": [1, 0, 0, 1], "mainTexture": "Icons/step.png",
                                       "floats": {"_RimAmount": 0.75, "_Bad": "x"},
                                       "vectors": {"_RimColor": [0, 1, 0.5, 1], "_Short": [1]}})")},
      {"notes.txt", Bytes("text")},
      {"unknown.xyz", Bytes("?")},
  });
  std::string error;
  AssetPack pack("Assets4", *PackArchive::Open(bytes, error));
  auto clip = pack.LoadAsset<AudioClip>("step");
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_EQ(clip->name(), "step");
  EXPECT_EQ(pack.LoadAsset<AudioClip>("Sounds/step.wav"), clip);  // made once
  auto icon = pack.LoadAsset<Texture>("step");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width(), 8);
  EXPECT_EQ(icon->height(), 4);
  // 8 x 4 pixels, one element each.
  ASSERT_EQ(icon->pixels().size(), 32u) << "the picture is decoded, not only its size";
  // Png fills its image with grey 0x80 and has no alpha channel, so the decoded pixel must come
  // out opaque.
  EXPECT_EQ(icon->pixels()[5].r, 0x80);
  EXPECT_EQ(icon->pixels()[5].a, 0xff);
  auto skin = pack.LoadAsset<Material>("Materials/skin.mat");
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->shader, "Legacy");
  // The same object as the one loaded by bare name: the material's path leads to the pack's
  // existing texture, not to a second copy.
  EXPECT_EQ(skin->mainTexture, icon);
  EXPECT_FLOAT_EQ(skin->GetFloat("_RimAmount"), 0.75f);
  EXPECT_EQ(skin->GetVector("_RimColor"), Vector4(0, 1, 0.5f, 1));
  EXPECT_FALSE(skin->HasProperty("_Bad"));  // a named value that is no number is left out
  EXPECT_FALSE(skin->HasProperty("_Short"));
  EXPECT_EQ(pack.LoadAsset<TextAsset>("notes")->text(), "text");
  // A resource path is written without the extension.
  EXPECT_TRUE(pack.Contains("Sounds/step"));
  EXPECT_EQ(pack.LoadAsset<AudioClip>("Sounds/step"), clip);
  EXPECT_EQ(pack.LoadAsset<Texture>("Icons/step"), icon);
  EXPECT_FALSE(pack.Contains("Sound/step"));
  // An extension may be left off whole, but not cut short.
  EXPECT_FALSE(pack.Contains("Sounds/step.w"));
  EXPECT_TRUE(pack.Contains("unknown"));
  for (const char* name : {"Materials/skin.mat", "Materials/skin", "skin", "notes", "notes.txt"})
    EXPECT_TRUE(pack.Contains(name)) << name;
  // "skin.mat" fails because a bare name goes without its extension, while "notes.txt" above
  // passes as the full path of an entry at the top. "Notes" shows that case counts, and "ste" that
  // a prefix is not enough.
  for (const char* name : {"", "ste", "skin.mat", "Materials", "Materials/", "/skin", "Notes"})
    EXPECT_FALSE(pack.Contains(name)) << name;
  EXPECT_EQ(pack.LoadAsset("unknown", typeid(Object)), nullptr);  // no loader reads it
  // The name exists, but not as a material.
  EXPECT_EQ(pack.LoadAsset<Material>("step"), nullptr);
  EXPECT_EQ(pack.LoadAsset("missing", typeid(Object)), nullptr);
  // Five entries went in and four are listed, although Contains finds "unknown" as well.
  EXPECT_EQ(pack.GetAllAssetNames().size(), 4u);
}

TEST(AssetPack, UnloadingUnusedAssetsKeepsWhatSomeoneHolds) {
  testing::World world;
  std::string error;
  auto bytes = BuildPack({{"a.png", testing::Png(2, 2)},
                          {"b.png", testing::Png(2, 2)},
                          {"skin.mat", Bytes(R"({"mainTexture": "b.png"})")},
                          {"held.txt", Bytes("held")}});
  AssetPack pack("p", *PackArchive::Open(bytes, error));
  // Only weak pointers are kept for these three, so after each line nothing in the test holds the
  // asset. `held` below is a shared pointer and must survive.
  std::weak_ptr<Texture> a = pack.LoadAsset<Texture>("a");
  std::weak_ptr<Material> skin = pack.LoadAsset<Material>("skin");
  std::weak_ptr<Texture> b = pack.LoadAsset<Texture>("b");  // held by the material too
  auto held = pack.LoadAsset<TextAsset>("held");
  // Still alive before the unload, so the pack itself holds what it has loaded.
  ASSERT_FALSE(a.expired());
  // The three are a, skin and b. The material holds b as its main texture, so b becomes unused
  // only once skin is gone, and the one call must still count it.
  EXPECT_EQ(AssetPack::UnloadUnusedAssets(), 3u);
  EXPECT_TRUE(a.expired());
  EXPECT_TRUE(skin.expired());
  EXPECT_TRUE(b.expired()) << "freed with the material that held it";
  EXPECT_EQ(pack.LoadAsset<TextAsset>("held"), held) << "still the same asset";
  EXPECT_TRUE(pack.LoadAsset<Texture>("a")) << "made again when asked for";
}

// A material file from a downloaded pack is outside input: too deep, of the
// wrong shape or with a field of another kind, it gives no material or the
// field's default, never a crash.
TEST(AssetPack, BadMaterialFilesAreRefusedOrDefaulted) {
  testing::World world;
  // With the opening text added below, the brackets balance and the JSON is well formed, so
  // nesting depth is the one reason to refuse it.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']') + "}";
  std::string error;
  AssetPack pack("p", *PackArchive::Open(BuildPack({{"deep.mat", Bytes(R"({"color": )" + deep)},
                                                    {"list.mat", Bytes("[1, 2]")},
                                                    {"odd.mat", Bytes(R"({"shader": 7, "color": [1, 0]})")}}),
                                         error));
  // Must exist before the loads whose messages it is to catch.
  LogCapture log;
  EXPECT_EQ(pack.LoadAsset<Material>("deep"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Material \"deep.mat\" is no JSON object: JSON nested deeper than 64"));
  EXPECT_EQ(pack.LoadAsset<Material>("list"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Material \"list.mat\" is no JSON object"));
  auto odd = pack.LoadAsset<Material>("odd");
  ASSERT_TRUE(odd);
  // The file gives a number where the shader's name belongs, so the field keeps its default and
  // the material still loads.
  EXPECT_EQ(odd->shader, "Standard");
}

// The LIST chunk states 3 bytes but takes up 4, since RIFF pads chunks to an even length. A parser
// that skipped only 3 would miss the "fmt " behind it.
TEST(AssetPack, SoundLengthFromAHandWrittenWaveHeader) {
  testing::World world;
  // RIFF, WAVE; a "LIST" chunk to skip; fmt: PCM, 2 channels, 22050 Hz, byte
  // rate 88200, block 4, 16 bits; data: 44100 bytes = 0.5 s.
  std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                              'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0,
                              'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0, 0x22, 0x56, 0, 0,
                              0x88, 0x58, 0x01, 0, 4, 0, 16, 0,
                              'd', 'a', 't', 'a', 0x44, 0xAC, 0, 0};
  // The data chunk's size is 0xAC44, low byte first, which is 44100; these zeros are its samples.
  wav.resize(wav.size() + 44100);
  std::string error;
  // The first 40 bytes hold the RIFF header (12), the LIST chunk (12), the fmt chunk's header (8)
  // and half of its 16-byte body.
  AssetPack pack("p", *PackArchive::Open(BuildPack({{"a.wav", wav}, {"cut.wav", {wav.begin(), wav.begin() + 40}}}),
                                         error));
  ASSERT_TRUE(pack.LoadAsset<AudioClip>("a"));
  EXPECT_FLOAT_EQ(pack.LoadAsset<AudioClip>("a")->length(), 0.5f);
  EXPECT_EQ(pack.LoadAsset<AudioClip>("cut"), nullptr);  // no data chunk
}

// Gives each test a folder named after it, so that tests do not see each other's packs. SetUp
// clears the folder as well, in case an earlier run stopped before TearDown.
class PackCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("vexel-cache-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    PackCache::SetFolder(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(PackCacheTest, StoresByRevisionAndKeepsTheGoodCopyOnABadOne) {
  auto v1 = BuildPack({{"a.txt", Bytes("one")}});
  auto v2 = BuildPack({{"a.txt", Bytes("two")}});
  EXPECT_FALSE(PackCache::Has("Assets2", 1));
  ASSERT_TRUE(PackCache::Store("Assets2", 1, v1));
  EXPECT_TRUE(PackCache::Has("Assets2", 1));
  EXPECT_EQ(PackCache::Read("Assets2", 1), v1);
  // Damaged or partial bytes never land in the cache.
  EXPECT_FALSE(PackCache::Store("Assets2", 2, {v2.begin(), v2.begin() + static_cast<long>(v2.size() / 2)}));
  EXPECT_FALSE(PackCache::Has("Assets2", 2));
  EXPECT_EQ(PackCache::Read("Assets2", 1), v1);
  EXPECT_EQ(PackCache::Revisions("Assets2"), std::vector<int>{1});
  // No ".part" file may be left by the failed store above.
  for (const auto& f : std::filesystem::directory_iterator(folder_)) EXPECT_EQ(f.path().extension(), ".pack");
  // A newer revision replaces the older one.
  ASSERT_TRUE(PackCache::Store("Assets2", 2, v2));
  EXPECT_EQ(PackCache::Revisions("Assets2"), std::vector<int>{2});
  EXPECT_TRUE(PackCache::ClearCache());
  EXPECT_FALSE(PackCache::Has("Assets2", 2));
}

// Has must refuse these names too, as it builds a path from the name just as Store does.
TEST_F(PackCacheTest, PackNamesArePlainNames) {
  auto v1 = BuildPack({{"a.txt", Bytes("one")}});
  for (const char* bad : {"../x", "a/b", "/tmp/x", "", "..", "a\\b"}) {
    EXPECT_FALSE(PackCache::Store(bad, 1, v1)) << bad;
    EXPECT_FALSE(PackCache::Has(bad, 1)) << bad;
  }
  // A link planted in the folder is not followed.
  std::filesystem::create_directories(folder_);
  const auto target = folder_.parent_path() / "vexel-cache-outside.pack";
  std::ofstream(target) << "secret";
  // The link has exactly the file name the cache uses for Assets3 at revision 1, so only the check
  // of the file's type can turn it down.
  std::filesystem::create_symlink(target, folder_ / "Assets3@1.pack");
  EXPECT_FALSE(PackCache::Has("Assets3", 1));
  EXPECT_FALSE(PackCache::Read("Assets3", 1));
  // The target lies beside the test's folder, where TearDown does not reach.
  std::filesystem::remove(target);
}

}  // namespace
}  // namespace engine
