#include "game/app/AssetBundle4.h"

#include "game/app/Vexel.h"

namespace vexel {

void AssetBundle4::Awake() { Vexel::Register(Vexel::ASS4, this); }
void AssetBundle4::OnDestroy() { Vexel::Unregister(Vexel::ASS4, this); }

}  // namespace vexel
