/*
 * Tests the shelf both through HTTP requests to a running back end and directly on a small tree
 * written under the temp directory. Both tests open the served bytes with libzip through Entries
 * and compare entry names, not file contents. The direct test builds several shelves from one tree
 * and rewrites a file between builds, so the order of its steps matters.
 */
#include "servers/backend/PackShelf.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "servers/backend/BackendTesting.h"

namespace servers::backend {
namespace {

namespace fs = std::filesystem;

// The entry names of a zip archive held in memory; empty when it is none.
std::vector<std::string> Entries(const std::string& bytes) {
  std::vector<std::string> names;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  // Once opened, the archive owns the source and zip_close releases both; if the open fails, the
  // source is still ours to free.
  zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
  if (z == nullptr) {
    if (src) zip_source_free(src);
  } else {
    // Names come back in archive order, so the exact comparisons below also check the order in
    // which entries were added.
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names.emplace_back(zip_get_name(z, i, 0));
    zip_close(z);
  }
  zip_error_fini(&error);
  return names;
}

// An existing file is truncated, which lets a later call replace its contents. The temporary
// stream closes at the end of the statement, so the text is written out before a shelf reads it.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The content's packs and maps, over HTTP from a running back end.
TEST(PackShelf, TheBackEndServesTheContentsPacksAndMaps) {
  testing::TestBackend backend;
  ASSERT_TRUE(backend.started());
  httplib::Client http("127.0.0.1", backend.server().port());
  for (const char* pack : {"Assets3", "Assets4", "Assets5", "Assets6"}) {
    SCOPED_TRACE(pack);
    auto res = http.Get(std::string("/packs/") + pack + ".pack");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    std::vector<std::string> names = Entries(res->body);
    EXPECT_NE(std::find(names.begin(), names.end(), std::string(pack) + ".prefab"), names.end());
  }
  auto map = http.Get("/packs/arena.unity3d");
  ASSERT_TRUE(map);
  EXPECT_EQ(Entries(map->body), (std::vector<std::string>{"arena.map", "arena.scene"}));
  // An unknown name, parent-directory paths both plain and percent-encoded, and an empty name must
  // all get the same 404.
  for (const char* path : {"/packs/nowhere.unity3d", "/packs/../fixtures/start.json", "/packs/%2e%2e%2fstart.json",
                           "/packs/"}) {
    SCOPED_TRACE(path);
    auto res = http.Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
  }
}

TEST(PackShelf, FoldersBecomePacksAndMapsTakeTheirRecords) {
  // The process id keeps test runs going on at the same time out of each other's tree; removing it
  // first clears what an aborted run with the same id left behind.
  const fs::path dir = fs::temp_directory_path() / ("vexel-shelf-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  Write(dir / "packs/Assets9/Assets9.prefab", "{}");
  Write(dir / "packs/Assets9/Deep/Thing.prefab", "{}");
  Write(dir / "maps/One.map", "map one");
  Write(dir / "maps/One.scene", "scene one");
  Write(dir / "maps/two.map", "map two");  // no record: served without one
  Write(dir / "maps/notes.txt", "not a map");
  PackShelf shelf;
  EXPECT_TRUE(shelf.Build((dir / "packs").string(), (dir / "maps").string()));
  // One folder pack and two maps make three; notes.txt must add nothing.
  EXPECT_EQ(shelf.size(), 3u);
  ASSERT_TRUE(shelf.Find("Assets9.pack"));
  EXPECT_EQ(Entries(*shelf.Find("Assets9.pack")), (std::vector<std::string>{"Assets9.prefab", "Deep/Thing.prefab"}));
  ASSERT_TRUE(shelf.Find("one.unity3d"));  // the name the client asks for
  EXPECT_EQ(Entries(*shelf.Find("one.unity3d")), (std::vector<std::string>{"One.map", "One.scene"}));
  ASSERT_TRUE(shelf.Find("two.unity3d"));
  EXPECT_EQ(Entries(*shelf.Find("two.unity3d")), (std::vector<std::string>{"two.map"}));

  // A pack's revision follows its contents, so a client's cached older copy
  // is not taken for it; maps have none of their own.
  ASSERT_TRUE(shelf.revisions().contains("Assets9"));
  EXPECT_EQ(shelf.revisions().size(), 1u);
  const int32_t first = shelf.revisions().at("Assets9");
  EXPECT_GT(first, 0);
  PackShelf same;
  same.Build((dir / "packs").string(), (dir / "maps").string());
  // A second shelf over the unchanged tree must reach the same number, or clients would drop good
  // cached copies.
  EXPECT_EQ(same.revisions().at("Assets9"), first);
  // The file names stay the same, so only the changed bytes can move the revision.
  Write(dir / "packs/Assets9/Deep/Thing.prefab", "{\"tag\": \"x\"}");
  PackShelf changed;
  changed.Build((dir / "packs").string(), (dir / "maps").string());
  EXPECT_NE(changed.revisions().at("Assets9"), first);

  PackShelf missing;
  EXPECT_FALSE(missing.Build((dir / "none").string(), (dir / "maps").string()));
  EXPECT_EQ(missing.size(), 2u);  // the maps still come
  fs::remove_all(dir);
}

}  // namespace
}  // namespace servers::backend
