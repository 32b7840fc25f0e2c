#pragma once
// On the hands model of gloves: the two renderers a gloves preview dresses.
#include "engine/core/Behaviour.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace vexel {

class HandsSMRHolder : public engine::Behaviour {
 public:
  engine::Ref<engine::SkinnedMeshRenderer> FingersMeshRenderer, GlovesMeshRenderer;
  template <class F>
  void Fields(F& f) {
    f("FingersMeshRenderer", FingersMeshRenderer);
    f("GlovesMeshRenderer", GlovesMeshRenderer);
  }
};

}  // namespace vexel
