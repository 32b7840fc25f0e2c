#pragma once
// Collision layers and ray masks of hits.
namespace vexel::hit {

constexpr int kDefaultLayer = 0;
constexpr int kBlockLayer = 8;        // the block world
constexpr int kLocalPlayerLayer = 9;  // this client's own character
constexpr int kCharactersLayer = 10;  // other players' characters
constexpr int kBlastSkipLayer = 17;   // colliders blasts skip
constexpr int kMetalLayer = 23;       // metal sparks

// Hit-scan rays: layers 0, 8, 13, 15, 17 and 23, plus 9 against the local player.
constexpr int kHitScanMask = 8560897;
constexpr int kHitScanMaskWithLocalPlayer = 8561409;
// Explosive and freeze bullets: layers 0, 8, 9, 10, 12 and 15; without 9 for the local player's own shots.
constexpr int kProjectileMask = 38657;
constexpr int kProjectileMaskWithoutLocalPlayer = 38145;
// Ground under fire: layers 0, 8 and 13.
constexpr int kGroundMask = 8449;
// Explosion effects: layers 0 to 15.
constexpr int kEffectBlastMask = 65535;

}  // namespace vexel::hit
