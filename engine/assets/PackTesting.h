/*
 * Makes real files for the tests to load: BuildPack has libzip write a zip to a temporary file,
 * reads it back and deletes it. Wav and Png build small media with fixed content that a test can
 * compare against, and Bytes turns text into an entry's content. If the zip cannot be created,
 * BuildPack returns no bytes.
 */
#pragma once
// Test helpers: packs built in the test (zip files written with libzip), and
// small sound and image files to put in them.
#include <png.h>
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace engine::testing {

// Tests fill this by position, so the order of the fields matters. For a link, `bytes` holds the
// target's path.
struct PackEntry {
  std::string name;
  std::vector<uint8_t> bytes;
  bool symlink = false;
};

inline std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The zip file of the entries, deflated.
inline std::vector<uint8_t> BuildPack(const std::vector<PackEntry>& entries) {
  // Process id and counter together keep the file names of parallel runs and repeated calls apart.
  static int serial = 0;
  const auto file = std::filesystem::temp_directory_path() /
                    ("vexel-pack-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".zip");
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return {};
  for (const PackEntry& e : entries) {
    // libzip does not copy the bytes and reads them only in zip_close, so `entries` must live
    // until then.
    zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
    zip_int64_t index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(src);
      continue;
    }
    // 0120777 is the Unix mode of a symbolic link, kept in the upper 16 bits.
    if (e.symlink)
      zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
  }
  zip_close(z);
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  return bytes;
}

// A mono 8-bit WAVE file of that length at 8000 samples a second.
inline std::vector<uint8_t> Wav(float seconds) {
  const uint32_t samples = static_cast<uint32_t>(8000 * seconds);
  std::vector<uint8_t> b;
  auto put = [&](const void* p, size_t n) { b.insert(b.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); };
  auto u32 = [&](uint32_t v) { put(&v, 4); };
  auto u16 = [&](uint16_t v) { put(&v, 2); };
  put("RIFF", 4);
  // The bytes after this field: 4 for "WAVE", 24 for the fmt chunk, 8 for the data header, then
  // the samples. Half a second is 4000 samples, so 4036.
  u32(36 + samples);
  put("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  u32(8000);
  u16(1);
  u16(8);
  put("data", 4);
  u32(samples);
  // 0x80 is silence in unsigned 8-bit sound.
  b.resize(b.size() + samples, 0x80);
  return b;
}

// A grey PNG image of that size.
inline std::vector<uint8_t> Png(int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height), 0x80);
  png_alloc_size_t size = 0;
  // With no buffer, this call only works out the size needed; the second one writes.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

}  // namespace engine::testing
