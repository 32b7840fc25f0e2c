#pragma once
// The StatTrak kill counter: a text on the first-person model and on menu
// previews showing the kills made with the weapon, kept in the profile's table.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"

namespace vexel {

class TextMesh;
class WeaponScript;

class StatTrack : public engine::Behaviour {
 public:
  struct ObjectsTrack {
    engine::Ref<TextMesh> infoText;
    engine::Color colorText{1, 1, 1, 1};
    template <class F>
    void Fields(F& f) {
      f("infoText", infoText);
      f("colorText", colorText);
    }
  };
  ObjectsTrack track;
  int CountCell = 8;
  float TimeToKillText = 1;
  std::string Format;

  template <class F>
  void Fields(F& f) {
    f("track", track);
    f("CountCell", CountCell);
    f("TimeToKillText", TimeToKillText);
  }

  int CountKills() const { return _CountKills; }
  void set_CountKills(int v) { _CountKills = v; }
  int weaponId() const { return _weaponId; }
  bool animating() const { return _animate; }
  // The object sits in the menu's preview room.
  bool demo() const;

  void Bind(WeaponScript& weapon);
  void PrepareMenu(int weaponId);
  void Kill();
  void Save();
  void Initialize();
  void ChangeText();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  std::string Formatted(long long value) const;
  void SetText(const std::string& text);
  engine::Routine KillRoutine();
  int _CountKills = 0;
  bool _animate = false;
  int _weaponId = -1;
  float _tanim = 0;
  ENGINE_MESSAGES(StatTrack)
};

}  // namespace vexel
