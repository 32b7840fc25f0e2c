#include "game/ui/frame/UIClickSound.h"

#include "engine/core/MessagesTable.h"
#include "engine/ui/Tools.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(UIClickSound, OnClick)

void UIClickSound::OnClick() {
  if (enabled()) engine::ui::Tools::PlaySound(clip.obj(), volume);
}

}  // namespace vexel
