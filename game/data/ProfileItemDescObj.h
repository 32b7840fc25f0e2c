#pragma once
// Avatars and profile titles: editor-made records of the catalogue's avatar list.
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Record.h"

namespace vexel {

class ProfileItemDescObj {
 public:
  static constexpr std::string_view kRecordType = "ProfileItemDescObj";
  virtual ~ProfileItemDescObj() = default;

  std::string name;  // the asset name
  bool _hasItem = false;  // owned: set by grants and the profile
  bool UnavailableForBot = false;
  bool free = false;
  bool hide = false;
  std::string desc;
  int index = 0;  // place in the catalogue's avatar list, set by the catalogue

  virtual bool isAvatar() const { return false; }
  // Owned, free, or the default avatar (for an avatar) or title (for any other).
  bool hasItem() const;
  void set_hasItem(bool value) { _hasItem = value; }
  bool Show() const { return !hide || hasItem(); }

  template <class F>
  void Fields(F& f) {
    f("name", name);
    f("_hasItem", _hasItem);
    f("UnavailableForBot", UnavailableForBot);
    f("free", free);
    f("hide", hide);
    f("desc", desc);
  }
  virtual void ReadRecord(engine::RecordReader& r) { Fields(r); }
  static std::shared_ptr<ProfileItemDescObj> CreateRecord(std::string_view type);
};

class AvatarObj : public ProfileItemDescObj {
 public:
  static constexpr std::string_view kRecordType = "AvatarObj";
  int addictedSkin = -1;  // the character skin the avatar belongs to
  bool isAvatar() const override { return true; }
  template <class F>
  void Fields(F& f) {
    ProfileItemDescObj::Fields(f);
    f("addictedSkin", addictedSkin);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

class TitulObj : public ProfileItemDescObj {
 public:
  static constexpr std::string_view kRecordType = "TitulObj";
};

}  // namespace vexel
