/*
 * Strips markup before cutting, so codes neither use up the limit nor get split.
 */
#include "game/ui/play/PlayText.h"

#include "engine/base/Utf.h"
#include "engine/ui/Text.h"

namespace vexel {

std::string PlayText::ShownName(std::string_view text, size_t limit) {
  return engine::CutToUtf16Length(engine::ui::text::StripSymbolsFully(text), limit);
}

}  // namespace vexel
