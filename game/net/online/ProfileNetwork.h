#pragma once
// What the start-up load asks of the network layer: the SmartFox servers of
// regions ("sfr") in the app root's region list, and the lookup of that list;
// the enabled regions ("phr"), the stored regions when the answer's region
// version moved ("phrv"), the network game version ("pha"), and the offline
// tutorial room.
// The start-up load below this library reaches them through its
// LoadParamsHost, which the main job implements.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/app/ObjectsHolderScript.h"
#include "game/net/NetTypes.h"

namespace vexel {
class ServerSettings;
}

namespace vexel::online {

// One "sfr" element: the regions `regions` are served by the SmartFox server
// at `host` (port 9933, zone "DOZ"). An entry of that address, or of exactly
// those regions, is reused as a copy; other entries give up those regions,
// SmartFox ones vanishing when none remain. Settings are copied, never
// changed, so the editor-made assets keep their values.
void ServeRegionsBySmartfox(std::vector<ServerSettingsByRegion>& list, int32_t regions, const std::string& host);

// The settings to connect to `code` with (the online manager's
// settingsByRegion): a region that is not enabled is logged and replaced by
// the lowest enabled one, then the first entry serving the region in use gives
// its settings for it. Null with no region enabled (logged) or no entry.
std::shared_ptr<ServerSettings> GetSettingsByRegion(const std::vector<ServerSettingsByRegion>& list,
                                                    CloudRegionCode code);

// "phr": the enabled regions. A mask without the preferred region forgets the
// stored preferred and best regions and sets the region fields to none.
void SetEnabledRegions(int32_t mask);

// The stored best region cleared and the stored preferred region removed; the
// region fields are left alone.
void ForgetStoredRegions();

// "pha".
void SetOnlineVersion(const std::string& version);

// The tutorial battle of a new player: an offline room for one, "sr_tutorial"
// after the letters of its game type (shooting range) and sub-type, whose
// network events go to `root` alone. False when the room was not asked for.
bool OpenTutorialRoom(engine::SceneObject* root);

}  // namespace vexel::online
