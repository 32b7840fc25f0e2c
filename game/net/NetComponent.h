#pragma once
// Base of the game's networked scripts: gives them their object's view.
#include "engine/core/Behaviour.h"

namespace vexel {
class PhotonView;
}

namespace vexel::Photon {

class NetComponent : public engine::Behaviour {
 public:
  // The view on the same object, looked up again whenever the cached one is gone.
  PhotonView* photonView();

 private:
  engine::Ref<PhotonView> pvCache;
};

}  // namespace vexel::Photon
