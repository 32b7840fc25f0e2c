#pragma once
// What the engine tells of the graphics device: its tier (lowest to highest)
// and its API. A headless build draws nothing, so it reports the lowest tier
// and the null device; a platform layer or a test may set others.
#include <string_view>

namespace engine {

enum class GraphicsTier { Tier1 = 0, Tier2 = 1, Tier3 = 2 };
enum class GraphicsDeviceType { Null, OpenGLES3, Vulkan, Metal, Direct3D11 };

constexpr std::string_view ToString(GraphicsTier tier) {
  switch (tier) {
    case GraphicsTier::Tier1: return "Tier1";
    case GraphicsTier::Tier2: return "Tier2";
    case GraphicsTier::Tier3: return "Tier3";
  }
  return "Tier1";
}

constexpr std::string_view ToString(GraphicsDeviceType type) {
  switch (type) {
    case GraphicsDeviceType::Null: return "Null";
    case GraphicsDeviceType::OpenGLES3: return "OpenGLES3";
    case GraphicsDeviceType::Vulkan: return "Vulkan";
    case GraphicsDeviceType::Metal: return "Metal";
    case GraphicsDeviceType::Direct3D11: return "Direct3D11";
  }
  return "Null";
}

struct Graphics {
  static inline GraphicsTier activeTier = GraphicsTier::Tier1;
  static inline GraphicsDeviceType deviceType = GraphicsDeviceType::Null;
};

}  // namespace engine
