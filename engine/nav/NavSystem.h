#pragma once
// The navigation of one engine World: its mesh, the path queries and the crowd
// that moves the agents once per frame (after Update). Used by NavMesh and
// NavMeshAgent; game code does not include it.
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine {

class NavMeshAgent;
class NavMeshData;

class NavSystem final : public WorldSystem {
 public:
  explicit NavSystem(World& world);
  ~NavSystem() override;
  NavSystem(const NavSystem&) = delete;
  NavSystem& operator=(const NavSystem&) = delete;

  void Update() override;

  void SetData(std::shared_ptr<NavMeshData> data);
  const NavMeshData* data() const { return data_.get(); }

  bool Sample(const Vector3& position, float maxDistance, int areaMask, NavMeshHit& hit) const;
  // The nearest polygon within the half extents around `position`.
  bool Nearest(const Vector3& position, const Vector3& halfExtents, int areaMask, dtPolyRef& ref,
               Vector3& point) const;
  bool Path(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) const;
  // The half extents of the box in which points count as on the mesh.
  Vector3 QueryExtents() const;

  void AddAgent(NavMeshAgent& agent);
  void RemoveAgent(NavMeshAgent& agent);
  void AgentSettingsChanged(NavMeshAgent& agent);
  // Moves a placed agent to the mesh point nearest to `position`; false when none.
  bool Relocate(NavMeshAgent& agent, const Vector3& position, bool keepTarget);
  bool RequestTarget(NavMeshAgent& agent, const Vector3& target);
  void ResetTarget(NavMeshAgent& agent);
  const dtCrowdAgent* CrowdAgent(const NavMeshAgent& agent) const;
  dtCrowdAgent* EditableCrowdAgent(NavMeshAgent& agent);
  float RemainingDistance(const NavMeshAgent& agent) const;
  // RemainingDistance(agent) <= limit, mostly without walking the path.
  bool RemainingAtMost(const NavMeshAgent& agent, float limit) const;
  bool AgentPath(const NavMeshAgent& agent, NavMeshPath& path) const;
  // Agents that stand alone, and whose last step changed nothing, sit out the
  // crowd's step (on by default; the result is the same either way).
  void SetRestSkipping(bool on) { skipResting_ = on; }
  // How many agents sat out the last step.
  int restingAgents() const { return static_cast<int>(resting_.size()); }

 private:
  struct CrowdFree {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
  };
  struct QueryFree {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };

  void RebuildCrowd(int capacity);
  bool Place(NavMeshAgent& agent, const Vector3& position);
  void Unplace(NavMeshAgent& agent);
  dtCrowdAgentParams Params(const NavMeshAgent& agent);
  int FilterSlot(int areaMask);
  // Whether the crowd already takes the agent to `goal`, or plans the way there.
  bool HeadsFor(const NavMeshAgent& agent, const NavMeshAgent::Goal& goal) const;
  bool EndsFartherApartThan(const NavMeshAgent& agent, const dtCrowdAgent& ag, float limit) const;
  bool ClampOnto(dtPolyRef ref, const float* pos, float* out) const;
  // ClampOnto, remembered in `c`; null when it fails.
  const float* ClampedOnto(NavMeshAgent::Clamped& c, dtPolyRef ref, const float* pos) const;
  void Straight(const Vector3& from, const Vector3& to, const dtPolyRef* polys, int count,
                std::vector<Vector3>& corners) const;
  // The crowd's step as these agents stand: who may sit it out, and after it
  // whose state it left unchanged.
  void MarkResting(float dt);
  void CheckRested(float dt);
  std::uint64_t MeshStamp() const;

  std::shared_ptr<NavMeshData> data_;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query_;
  std::unique_ptr<dtCrowd, CrowdFree> crowd_;
  int capacity_ = 0;
  float crowdRadius_ = 0;
  std::vector<NavMeshAgent*> agents_;
  std::vector<int> filterMasks_;  // the area mask of each crowd filter slot
  bool skipResting_ = true;
  std::uint64_t meshStamp_ = 0;
  struct Body {
    const dtCrowdAgent* agent;
    float x, z;
    float reach;  // its radius and how far it can get in this frame's step
  };
  std::vector<Body> bodies_;
  std::vector<NavMeshAgent*> still_;    // this frame's agents at rest
  std::vector<NavMeshAgent*> alone_;    // of those, the ones with no one in reach
  std::vector<NavMeshAgent*> resting_;  // of those, the ones sitting the step out
};

// The current world's navigation (made on first use).
NavSystem& CurrentNavigation();

}  // namespace engine
