// libFuzzer target for the social networks' API answers: the first byte picks
// the reader (VK's JSON lists and upload pieces, Odnoklassniki's XML friends
// and upload answers, Mail.ru's and Facebook's lists, the launch query); the
// rest is the answer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "game/platform/web/SocialApi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  namespace api = vexel::socialapi;
  switch (data[0] % 12) {
    case 0: (void)api::VkFriendIds(text); break;
    case 1: (void)api::VkProfiles(text); break;
    case 2: (void)api::VkUploadUrl(text); break;
    case 3: (void)api::VkUploadAnswer(text); break;
    case 4: (void)api::VkSavedPhotoId(text); break;
    case 5: (void)api::OkFriendIds(text); break;
    case 6: (void)api::Profiles(text, "name", "pic_2"); break;
    case 7: (void)api::OkUploadAddress(text); (void)api::OkUploadToken(text); break;
    case 8: (void)api::OkAssignedPhotoId(text); break;
    case 9: (void)api::MmFriendIds(text); break;
    case 10: (void)api::FbInstalledIds(text); break;
    default: (void)api::ReadQuery(text); (void)api::LogSafe(text); break;
  }
  return 0;
}
