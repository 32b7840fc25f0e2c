/*
 * Drives the back-end client through reading, caching, unloading and failing of asset packs
 * against a local HTTP server. A test publishes pack bytes, puts matching records into the
 * client's `downloadInfo`, calls the client and steps frames until a callback or flag shows the
 * end. It then checks the outcome from three sides: the client's state, the files in the pack
 * cache and the number of GET requests the server saw. The published files are shared with the
 * server's handler, so they are reached under a mutex.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/assets/PackCache.h"
#include "engine/assets/PackTesting.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Template.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Vexel.h"
#include "game/backend/BackendTesting.h"
#include "game/backend/ServerMapBytes.h"

namespace vexel {
namespace {

using engine::testing::BuildPack;
using engine::testing::Bytes;

// The client with packs served by the local back end under "/packs/", a fresh
// pack cache and preference file per test.
class AssetPacks : public testing::ClientFixture {
 protected:
  // The base fixture has already built the client and the server, so both can be set up here. The
  // port and the test name make the folder distinct between runs side by side, and what an earlier
  // run left there is removed first. The folder must exist before the preference file is opened
  // inside it.
  AssetPacks() {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = std::filesystem::temp_directory_path() / ("vexel-packs-" + std::to_string(backend.port()) + "-" + test);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::PackCache::SetFolder(dir_ / "cache");
    engine::Prefs::Open((dir_ / "prefs.sqlite").string());
    backend.Answer([this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
    Use(*ss);
  }
  ~AssetPacks() override {
    // The preference file lies inside the folder, so it is closed before the folder is removed.
    engine::Prefs::Close();
    std::filesystem::remove_all(dir_);
  }

  void Use(ServerScript& client) { client.streamingAssetsPath = backend.Url("/packs/"); }

  // Serves `files` by path; a path in `cutAt` stops after that many bytes.
  void Serve(const httplib::Request& req, httplib::Response& res) {
    std::vector<uint8_t> body;
    size_t cut = 0;
    {
      // Requests are handled on the server's threads while the test may publish. The body is
      // copied out under the lock, so the answer is built without holding it.
      std::lock_guard lock(filesMutex_);
      auto it = files_.find(req.path);
      if (it == files_.end()) {
        res.status = 404;
        return;
      }
      body = it->second;
      if (auto c = cutAt_.find(req.path); c != cutAt_.end()) cut = c->second;
    }
    if (cut == 0) {
      res.set_content(std::string(body.begin(), body.end()), "application/zip");
      return;
    }
    // The provider runs after this function has returned, so it shares ownership of the bytes
    // instead of pointing at a local.
    auto data = std::make_shared<std::vector<uint8_t>>(std::move(body));
    // The full size is announced although fewer bytes will follow, which lets the receiver see
    // that the body is short.
    res.set_content_provider(data->size(), "application/zip",
                             [data, cut](size_t offset, size_t length, httplib::DataSink& sink) {
                               if (offset >= cut) return false;  // the connection drops midway
                               // Limits the write to the bytes before the cut: with a cut at 100,
                               // offset 60 and length 80, 40 bytes go out, and the next call at
                               // offset 100 ends the transfer.
                               sink.write(reinterpret_cast<const char*>(data->data()) + offset,
                                          std::min(length, cut - offset));
                               return true;
                             });
  }
  void Publish(const std::string& file, std::vector<uint8_t> bytes, size_t cutAt = 0) {
    std::lock_guard lock(filesMutex_);
    files_["/packs/" + file] = std::move(bytes);
    // Zero means the whole file, so publishing a path again without a cut also removes its earlier
    // cut.
    if (cutAt)
      cutAt_["/packs/" + file] = cutAt;
    else
      cutAt_.erase("/packs/" + file);
  }
  size_t Downloads(const std::string& file) {
    size_t n = 0;
    // Counts exact path matches among GET requests only; a HEAD for the same file is not a
    // download.
    for (const auto& h : backend.Hits("GET")) n += h.path == "/packs/" + file;
    return n;
  }

  // The file name follows from the record name, so `Record("Assets3")` goes with
  // `Publish("Assets3.pack", ...)`. The default `bytesTotal` of 0 leaves the size unstated.
  std::shared_ptr<DownloadInfo> Record(std::string name, int revision = 1, int bytesTotal = 0,
                                       DownloadInfoKind kind = DownloadInfoKind::package) {
    auto info = std::make_shared<DownloadInfo>();
    info->name = name;
    info->path = name + ".pack";
    info->assetRevision = revision;
    info->kind = kind;
    info->bytesTotal = bytesTotal;
    return info;
  }
  // The clip length works as a marker: a test that stores packs of different lengths can tell from
  // the loaded clip which one was read.
  static std::vector<uint8_t> SoundPack(float seconds) {
    return BuildPack({{"Sounds/step.wav", engine::testing::Wav(seconds)}, {"notes.txt", Bytes("n")}});
  }

  std::filesystem::path dir_;
  std::mutex filesMutex_;
  std::map<std::string, std::vector<uint8_t>> files_;
  std::map<std::string, size_t> cutAt_;
};

TEST_F(AssetPacks, RequireReadsThePackOnceAndCallsEveryWaiterInOrder) {
  Publish("Assets3.pack", SoundPack(0.5f));
  ss->downloadInfo = {Record("Assets3")};
  std::vector<int> calls;
  // Both calls come before any frame has run, so the second joins a read that is still pending.
  // One download must serve both.
  ss->require("Assets3", [&] { calls.push_back(1); });
  ss->require("Assets3", [&] { calls.push_back(2); });
  EXPECT_TRUE(ss->isPending());
  ASSERT_TRUE(RunUntil([&] { return ss->downloadInfo[0]->ready; }));
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_EQ(Downloads("Assets3.pack"), 1u);
  EXPECT_FALSE(ss->isPending());
  // Ready: a callback runs at once, before require returns.
  ss->require("Assets3", [&] { calls.push_back(3); });
  EXPECT_EQ(calls.back(), 3);

  // An asset is addressed by pack name and bare file name: `Sounds/step.wav` in the pack is found
  // as `Assets3/step`, without folder or extension.
  auto clip = std::dynamic_pointer_cast<engine::AudioClip>(ss->loadResource("Assets3/step", typeid(engine::AudioClip)));
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  // The registry reaches the client through the installed links and must give the very same
  // object, not a second decoded clip.
  EXPECT_EQ(Vexel::Load<engine::AudioClip>("Assets3/step"), clip);
  // A missing asset is none; a found one stays cached by path after the unload.
  EXPECT_EQ(ss->loadResource("Assets3/missing", typeid(engine::Object)), nullptr);
  EXPECT_EQ(ss->loadResource("Assets9/step", typeid(engine::Object)), nullptr);
  ss->Unload("Assets3");
  EXPECT_FALSE(ss->downloadInfo[0]->ready);
  // The clip comes from the client's own path cache here, as the pack is no longer ready. Once
  // that cache is cleared, the same call finds nothing.
  EXPECT_EQ(ss->loadResource("Assets3/step", typeid(engine::AudioClip)), clip);
  ss->ClearCache();
  EXPECT_EQ(ss->loadResource("Assets3/step", typeid(engine::AudioClip)), nullptr);
  // Required again, it is ready without a second download.
  ss->require("Assets3");
  ASSERT_TRUE(RunUntil([&] { return ss->downloadInfo[0]->ready; }));
  EXPECT_EQ(Downloads("Assets3.pack"), 1u);
}

// The console sends its words to every scene object; the client owns these two.
TEST_F(AssetPacks, ConsoleClearsThePackCacheAndTheStoredPreferences) {
  // Both stores are filled first, so each command can be shown to empty its own: the preference
  // must outlive the first command and go with the second.
  ASSERT_TRUE(engine::PackCache::Store("Assets3", 4, SoundPack(0.5f)));
  engine::Prefs::SetInt("musicVol", 3);
  engine::LogCapture log;
  Vexel::SendMonoMessage("CMD_clearcache", {engine::Value(engine::StringArray{"clearcache"})});
  EXPECT_FALSE(engine::PackCache::Has("Assets3", 4));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Cache reset"));
  EXPECT_TRUE(engine::Prefs::HasKey("musicVol"));
  Vexel::SendMonoMessage("CMD_clearuser", {engine::Value(engine::StringArray{"clearuser"})});
  EXPECT_FALSE(engine::Prefs::HasKey("musicVol"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "User preferences reset"));
}

TEST_F(AssetPacks, NamesMatchAsPrefixesFirstRecordFirst) {
  Publish("Assets2_MenuItems.pack", SoundPack(1));
  // The longer name stands first on purpose. `findInfo("Assets2")` stops at it because it begins
  // with the text asked for, while `findMapInfo` passes over it to the second record.
  ss->downloadInfo = {Record("Assets2_MenuItems"), Record("Assets2")};
  EXPECT_EQ(ss->findInfo("Assets2"), ss->downloadInfo[0].get());
  EXPECT_EQ(ss->findMapInfo("Assets2"), ss->downloadInfo[1].get());
  bool done = false;
  // `require` follows the prefix match as well. Only the first record's file is published, so a
  // read of the second could not succeed.
  ss->require("Assets2", [&] { done = true; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  EXPECT_TRUE(ss->downloadInfo[0]->ready);
  EXPECT_FALSE(ss->downloadInfo[1]->ready);
  // With no matching record `requireLoad` returns false, and `require` returns without calling
  // back.
  EXPECT_FALSE(ss->requireLoad("Nothing", [] {}));
  ss->require("Nothing", [&] { ADD_FAILURE(); });
}

TEST_F(AssetPacks, CachedRevisionIsUsedAfterARestartWithoutDownloading) {
  Publish("Assets5.pack", SoundPack(2));
  ss->downloadInfo = {Record("Assets5", 7)};
  ss->require("Assets5");
  ASSERT_TRUE(RunUntil([&] { return ss->downloadInfo[0]->ready; }));
  EXPECT_EQ(engine::PackCache::Revisions("Assets5"), std::vector<int>{7});

  // A new run: a fresh world and client over the same cache folder.
  engine::testing::World again;
  // The second world has its own HTTP system. The fixture's `RunUntil` pumps the first one, so the
  // loops below pump and step by hand.
  engine::Http& http2 = again.world().GetSystem<engine::Http>();
  auto& client = again.Spawn("root").AddComponent<ServerScript>();
  Use(client);
  client.downloadInfo = {Record("Assets5", 7)};
  bool ready = false;
  client.require("Assets5", [&] { ready = true; });
  // Transfers finish between frames and the client acts on them in a frame, so each round does
  // both. The limit makes a read that never ends fail the check below instead of hanging.
  for (int i = 0; i < 20 && !ready; ++i) {
    engine::testing::PumpUntil(http2, [&] { return http2.activeCount() == 0; });
    again.Step();
  }
  EXPECT_TRUE(ready);
  EXPECT_TRUE(client.downloadInfo[0]->cached);
  // The server still counts only the download of the first run, so the second client took its pack
  // from the cache folder.
  EXPECT_EQ(Downloads("Assets5.pack"), 1u);
  EXPECT_TRUE(client.loadResource("Assets5/step", typeid(engine::AudioClip)));

  // A newer revision is downloaded and replaces the old copy.
  client.downloadInfo = {Record("Assets5", 8)};
  ready = false;
  client.require("Assets5", [&] { ready = true; });
  for (int i = 0; i < 50 && !ready; ++i) {
    engine::testing::PumpUntil(http2, [&] { return http2.activeCount() == 0; });
    again.Step();
  }
  EXPECT_TRUE(ready);
  EXPECT_EQ(Downloads("Assets5.pack"), 2u);
  // Only revision 8 is left: storing the new copy must also remove revision 7.
  EXPECT_EQ(engine::PackCache::Revisions("Assets5"), std::vector<int>{8});
  // The fixture's world becomes current again before the local one goes out of scope.
  world.world().MakeCurrent();
}

TEST_F(AssetPacks, DamagedCachedCopyIsDroppedAndDownloadedAgain) {
  Publish("Assets6.pack", SoundPack(1.5f));
  // Nothing has been stored yet in this test, so the cache folder is made by hand.
  std::filesystem::create_directories(dir_ / "cache");
  // The name follows the cache's pattern of pack name, `@` and revision, so the client finds the
  // file. It starts with the zip signature but holds no archive, so a look at the first bytes
  // alone would not reject it.
  std::ofstream(dir_ / "cache" / "Assets6@3.pack", std::ios::binary) << "PK\x03\x04 not really a zip";
  ss->downloadInfo = {Record("Assets6", 3)};
  bool ready = false;
  ss->require("Assets6", [&] { ready = true; });
  ASSERT_TRUE(RunUntil([&] { return ready; }));
  EXPECT_EQ(Downloads("Assets6.pack"), 1u);
  EXPECT_FALSE(ss->downloadInfo[0]->www);
  // Opening the cached file again shows that the good download took the place of the damaged one
  // under the same revision.
  auto copy = engine::PackCache::Read("Assets6", 3);
  ASSERT_TRUE(copy);
  std::string error;
  EXPECT_TRUE(engine::PackArchive::Open(*copy, error)) << error;
}

TEST_F(AssetPacks, DamagedDownloadIsRefusedAndEveryWaiterTold) {
  // The transfer itself succeeds with status 200; the failure shows only when the bytes are opened
  // as a pack.
  Publish("Assets8.pack", Bytes("<html>a proxy's error page</html>"));
  ss->downloadInfo = {Record("Assets8", 2)};
  std::vector<std::string> failures;
  bool ready = false;
  ss->require("Assets8", [&] { ready = true; }, [&](const std::string& e) { failures.push_back("a " + e); });
  // The second waiter gives no success callback, so an empty function must be accepted. The
  // letters in front of the messages show that the waiters are told in the order they asked.
  ss->require("Assets8", {}, [&](const std::string& e) { failures.push_back("b " + e); });
  bool usable = false;
  // The result is true because a record matches; it says nothing about whether the read will
  // succeed.
  ASSERT_TRUE(ss->requireLoad("Assets8", [&] { usable = true; }));
  ASSERT_TRUE(RunUntil([&] { return failures.size() == 2; }));
  EXPECT_NE(failures[0].find("Bad pack"), std::string::npos) << failures[0];
  EXPECT_EQ(failures[1].substr(0, 2), "b ");
  EXPECT_FALSE(ready);
  EXPECT_FALSE(ss->isPending());  // nothing waits for it any more
  EXPECT_FALSE(engine::PackCache::Has("Assets8", 2));
  // Ten more frames of 0.02 seconds give a late success callback time to show up.
  StepFor(0.2);
  EXPECT_FALSE(usable);
  ASSERT_NE(Screen(), nullptr);  // the link-error screen
}

TEST_F(AssetPacks, DownloadCutMidwayLeavesTheOldCopyUsable) {
  auto old = SoundPack(1);
  // Revision 4 is in the cache while the record below asks for 5, so a download is needed. It
  // breaks off after half of the bytes.
  ASSERT_TRUE(engine::PackCache::Store("Assets4", 4, old));
  auto fresh = SoundPack(3);
  Publish("Assets4.pack", fresh, fresh.size() / 2);
  ss->downloadInfo = {Record("Assets4", 5)};
  std::string failure;
  ss->require("Assets4", [] { ADD_FAILURE(); }, [&](const std::string& e) { failure = e; });
  ASSERT_TRUE(RunUntil([&] { return !failure.empty(); }));
  EXPECT_FALSE(ss->downloadInfo[0]->ready);
  EXPECT_FALSE(ss->isDownloading());
  EXPECT_EQ(engine::PackCache::Revisions("Assets4"), std::vector<int>{4});
  EXPECT_EQ(engine::PackCache::Read("Assets4", 4), old);
  // Each file left in the cache has the extension of a finished pack, so the broken download
  // leaves no partial file under another one.
  for (const auto& f : std::filesystem::directory_iterator(dir_ / "cache")) EXPECT_EQ(f.path().extension(), ".pack");

  // The old revision still loads, and a later require of the new one reads again.
  ss->downloadInfo = {Record("Assets4", 4)};
  bool ready = false;
  ss->require("Assets4", [&] { ready = true; });
  ASSERT_TRUE(RunUntil([&] { return ready; }));
  // The one download counted is the one that was cut; revision 4 came from the cache.
  EXPECT_EQ(Downloads("Assets4.pack"), 1u);
  auto clip = std::dynamic_pointer_cast<engine::AudioClip>(ss->loadResource("Assets4/step", typeid(engine::AudioClip)));
  ASSERT_TRUE(clip);
  // One second is the length in the old pack; the new one would have given three.
  EXPECT_FLOAT_EQ(clip->length(), 1);
}

// The main object of a bundle pack: a template the test's loader makes.
struct PackRoot : engine::Behaviour {};

TEST_F(AssetPacks, BundlePackCreatesItsMainObjectOnce) {
  // Makes `.prefab` entries loadable as templates, whatever their bytes are. Each instance carries
  // a `PackRoot`, which lets the test count the copies in the world.
  engine::AssetPack::RegisterLoader(
      ".prefab", typeid(engine::Template),
      [](const engine::AssetPack&, const std::string& path, std::vector<uint8_t>) -> std::shared_ptr<engine::Object> {
        // The template takes the bare file name, so `Assets7.prefab` becomes the object `Assets7`
        // that is looked up below.
        return std::make_shared<engine::Template>(std::string(engine::AssetPack::BareName(path)),
                                                  [](engine::SceneObject& root) { root.AddComponent<PackRoot>(); });
      });
  Publish("Assets7.pack", BuildPack({{"Assets7.prefab", Bytes("{}")}, {"Sounds/step.wav", engine::testing::Wav(1)}}));
  ss->downloadInfo = {Record("Assets7", 1, 0, DownloadInfoKind::bundle)};
  bool usable = false;
  // The callback must wait until the bundle's main object exists, as the checks right after it
  // rely on that object.
  ASSERT_TRUE(ss->requireLoad("Assets7", [&] { usable = true; }));
  ASSERT_TRUE(RunUntil([&] { return usable; }));
  EXPECT_TRUE(ServerScript::GameObject_Find("Assets7"));
  EXPECT_EQ(world.world().FindObjectsOfType<PackRoot>().size(), 1u);
  // A bundle gives no assets by name.
  EXPECT_EQ(ss->loadResource("Assets7/step", typeid(engine::Object)), nullptr);
  // Unloaded and required again while its object still exists: it is ready at once, without a second copy.
  ss->Unload("Assets7");
  bool again = false;
  ss->require("Assets7", [&] { again = true; });
  ASSERT_TRUE(RunUntil([&] { return again; }));
  EXPECT_EQ(world.world().FindObjectsOfType<PackRoot>().size(), 1u);
}

TEST_F(AssetPacks, WholeGameReadEndsEvenWhenAPackFails) {
  Publish("A1.pack", SoundPack(1));
  Publish("A3.pack", SoundPack(1));
  auto late = Record("A4");
  late->isAsyncDownload = true;
  // The order is mixed up for the sort below, which puts the records at A1, A2, A3, A4. The later
  // indices refer to that order.
  ss->downloadInfo = {Record("A3"), Record("A1"), Record("A2"), late};  // A2 is not published
  ss->SortAssets();
  EXPECT_EQ(ss->downloadInfo[0]->name, "A1");
  bool done = false;
  ss->DownloadGameData(false, [&] { done = true; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  // The missing A2 gives a 404, yet the read as a whole ends and A3 behind it still becomes ready.
  // A4 is marked for asynchronous download and is left out, so it is never asked for.
  EXPECT_TRUE(ss->isDownloadReady);
  EXPECT_TRUE(ss->downloadInfo[0]->ready);
  EXPECT_FALSE(ss->downloadInfo[1]->ready);
  EXPECT_TRUE(ss->downloadInfo[2]->ready);
  EXPECT_EQ(Downloads("A4.pack"), 0u);
  done = false;
  ss->DownloadGameData(false, [&] { done = true; });  // once per run
  // 25 frames pass without the second callback: a repeated call does not report completion again.
  StepFor(0.5);
  EXPECT_FALSE(done);
}

TEST_F(AssetPacks, PrecacheReadsEveryPackWithProgressAndKeepsTheRevision) {
  // Bytes that do not compress, so the packs weigh 1.5, 2 and 0.5 MiB.
  const size_t sizes[] = {3 << 19, 4 << 19, 1 << 19};
  // The fixed seed gives the same bytes in every run. The unsigned arithmetic wraps by definition,
  // and the top byte of each step is used.
  uint32_t seed = 12345;
  std::vector<std::shared_ptr<DownloadInfo>> records;
  for (int i = 0; i < 3; ++i) {
    std::vector<uint8_t> blob(sizes[i]);
    for (auto& b : blob) b = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    auto pack = BuildPack({{"blob.bytes", std::move(blob)}});
    // The real pack size goes into the record, as the progress is worked out in bytes.
    records.push_back(Record("P" + std::to_string(i), 2, static_cast<int>(pack.size())));
    Publish("P" + std::to_string(i) + ".pack", std::move(pack));
  }
  auto map = Record("forest", 2, 5000, DownloadInfoKind::scene);
  records.push_back(map);
  ss->downloadInfo = records;
  ss->assetRevision = 151;
  ss->assetPaths = {backend.Url("/packs/")};
  auto none = ss->LoadingProgress();
  EXPECT_EQ(none.pp, 1.0f);  // nothing pending: done, never NaN
  EXPECT_EQ(none.mbytesTotal, 0);
  // This copy has the revision the record asks for, so it would normally be used. P1 is downloaded
  // only if the cache is emptied first, which the count of one download below proves.
  ASSERT_TRUE(engine::PackCache::Store("P1", 2, BuildPack({{"x.txt", Bytes("x")}})));

  bool done = false;
  ss->DownloadGameData(true, [&] { done = true; });
  // From the first read on, the figure only grows.
  float last = 0;
  int readingFrames = 0;
  ASSERT_TRUE(RunUntil([&] {
    auto p = ss->LoadingProgress();
    EXPECT_FALSE(std::isnan(p.pp));
    EXPECT_LE(p.pp, 1.0f);
    // With nothing pending the progress reads 1, both before the start and after the end. Those
    // frames are left out, or the comparison with the last figure would fail.
    if (!ss->_pending.empty()) {
      ++readingFrames;
      // 1.5, 2 and 0.5 MiB make 4; the few bytes of zip overhead do not show in whole megabytes.
      EXPECT_EQ(p.mbytesTotal, 4);
      // The small tolerance allows for float rounding between two frames.
      EXPECT_GE(p.pp, last - 1e-6f);
      last = p.pp;
    }
    return done;
  }));
  // Without a frame seen while reading, the progress checks above would have passed without
  // testing anything.
  EXPECT_GT(readingFrames, 0);
  // The stored revision differed: the cache was emptied first, then every pack read.
  EXPECT_EQ(engine::Prefs::GetInt(std::string(ServerScript::K_CACHEREVISION)), 151);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Downloads("P" + std::to_string(i) + ".pack"), 1u) << i;
    EXPECT_TRUE(engine::PackCache::Has("P" + std::to_string(i), 2)) << i;
    EXPECT_TRUE(records[static_cast<size_t>(i)]->ab) << i;
    EXPECT_FALSE(records[static_cast<size_t>(i)]->ready) << i;  // read, not marked ready
  }
  EXPECT_EQ(Downloads("forest.pack"), 0u);  // maps are not precached
  EXPECT_EQ(ss->LoadingProgress().pp, 1.0f);
  auto one = ss->LoadingProgress("P1");  // read: all of it done
  EXPECT_EQ(one.pp, 1.0f);
  EXPECT_EQ(one.mbytesNow, 2);
  EXPECT_EQ(one.mbytesTotal, 2);
  EXPECT_EQ(ss->LoadingProgress("forest").pp, 0.0f);  // neither read nor pending
  EXPECT_EQ(ss->LoadingProgress("nowhere").mbytesTotal, 0);
  EXPECT_TRUE(ss->_isProbe);
  EXPECT_FALSE(ss->_gameDataDownloaded);
  // The client also sent HEAD requests. `Downloads` counts GET alone, so they do not disturb the
  // figures above.
  ASSERT_GE(backend.Count("HEAD"), 1u);
}

TEST_F(AssetPacks, MapReadGivesTheMapFileAndRefusesPathsAsNames) {
  // The published name is in lower case while the call uses `Forest`, so the client has to lower
  // the name to find the file.
  Publish("forest.unity3d", BuildPack({{"forest.map", Bytes("MAPDATA")}}));
  std::vector<std::string> answers;
  ss->downloadMap("Forest", [&](const std::string& a) { answers.push_back(a); });
  EXPECT_TRUE(ss->loadingMap);
  EXPECT_TRUE(ss->isDownloading());
  ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
  EXPECT_EQ(answers[0], "ok");
  EXPECT_FALSE(ss->loadingMap);
  ASSERT_NE(ss->mapBytes(), nullptr);
  // The answer holds the contents of the map entry inside the pack, not the pack's own bytes, and
  // the shared holder has the same.
  EXPECT_EQ(*ss->mapBytes(), Bytes("MAPDATA"));
  ASSERT_NE(ServerMapBytes::Get(), nullptr);
  EXPECT_EQ(*ServerMapBytes::Get(), Bytes("MAPDATA"));

  // Each of these names is empty or contains a slash. The answer may come at once or in a later
  // frame, since `RunUntil` tests its condition before the first frame.
  for (const char* bad : {"../../etc/passwd", "maps/forest", "/abs", ""}) {
    answers.clear();
    ss->downloadMap(bad, [&](const std::string& a) { answers.push_back(a); });
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); })) << bad;
    EXPECT_EQ(answers[0], "error: bad map name") << bad;
    EXPECT_FALSE(ss->loadingMap);
  }
  // The one GET is the forest map, so the refused names never reached the server.
  EXPECT_EQ(backend.Count("GET"), 1u);

  // A failed read ends the wait with its error.
  auto cut = BuildPack({{"desert.map", std::vector<uint8_t>(50000, 1)}});
  Publish("desert.unity3d", cut, cut.size() / 3);
  answers.clear();
  ss->downloadMap("Desert", [&](const std::string& a) { answers.push_back(a); });
  ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
  EXPECT_EQ(answers[0].substr(0, 6), "error:");
  EXPECT_FALSE(ss->isDownloading());
  // The bytes of the earlier forest map are gone too, so a failed read cannot pass for a loaded
  // map.
  EXPECT_EQ(ss->mapBytes(), nullptr);
  // This pointer is static and outlives the fixture, so it is reset for the tests that follow.
  ServerMapBytes::current = nullptr;
}

}  // namespace
}  // namespace vexel
