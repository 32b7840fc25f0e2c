#include "engine/nav/NavSystem.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

static_assert(sizeof(Vector3) == 3 * sizeof(float), "Detour reads positions in place");

namespace {

constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 256;
constexpr int kQueryNodes = 4096;
// Closer than this to the end of its path an agent has arrived.
constexpr float kArrival = 0.05f;

float* F(Vector3& v) { return &v.x; }
const float* F(const Vector3& v) { return &v.x; }

dtQueryFilter FilterFor(int areaMask) {
  dtQueryFilter f;
  f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  f.setExcludeFlags(0);
  return f;
}

bool Pending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// The crowd agent's state that its step reads, as words: two equal keys step
// alike (the timers, neighbours and scratch of the collisions left out).
void RestKey(const dtCrowdAgent& ag, std::vector<std::uint32_t>& out) {
  static_assert(sizeof(dtPolyRef) % sizeof(std::uint32_t) == 0 && sizeof(float) == sizeof(std::uint32_t));
  constexpr size_t kRef = sizeof(dtPolyRef) / sizeof(std::uint32_t);
  const int n = ag.corridor.getPathCount();
  const int segs = ag.boundary.getSegmentCount();
  const int corners = std::clamp(ag.ncorners, 0, DT_CROWDAGENT_MAX_CORNERS);
  out.resize(38 + kRef * (1 + static_cast<size_t>(n) + static_cast<size_t>(corners)) + 6 * static_cast<size_t>(segs) +
             4 * static_cast<size_t>(corners));
  std::uint32_t* w = out.data();
  auto put = [&](const void* from, size_t words) {
    std::memcpy(w, from, words * sizeof(std::uint32_t));
    w += words;
  };
  *w++ = ag.state | ag.partial << 8 | ag.targetState << 16 | ag.targetReplan << 24;
  put(&ag.targetRef, kRef);
  *w++ = ag.targetPathqRef;
  put(ag.targetPos, 3);
  put(ag.npos, 3);
  put(ag.vel, 3);
  put(ag.dvel, 3);
  put(ag.nvel, 3);
  put(&ag.desiredSpeed, 1);
  const dtCrowdAgentParams& p = ag.params;
  const float params[] = {p.radius, p.height, p.maxAcceleration, p.maxSpeed, p.collisionQueryRange,
                          p.pathOptimizationRange, p.separationWeight};
  put(params, 7);
  *w++ = p.updateFlags | p.obstacleAvoidanceType << 8 | p.queryFilterType << 16;
  put(ag.corridor.getPos(), 3);
  put(ag.corridor.getTarget(), 3);
  *w++ = static_cast<std::uint32_t>(n);
  put(ag.corridor.getPath(), kRef * static_cast<size_t>(n));
  put(ag.boundary.getCenter(), 3);
  *w++ = static_cast<std::uint32_t>(segs);
  for (int i = 0; i < segs; ++i) put(ag.boundary.getSegment(i), 6);
  *w++ = static_cast<std::uint32_t>(ag.ncorners);
  put(ag.cornerVerts, 3 * static_cast<size_t>(corners));
  put(ag.cornerPolys, kRef * static_cast<size_t>(corners));
  for (int i = 0; i < corners; ++i) *w++ = ag.cornerFlags[i];
  assert(w == out.data() + out.size());
}

bool TopologyTimed(const dtCrowdAgent& ag) {
  return ag.state == DT_CROWDAGENT_STATE_WALKING && ag.targetState != DT_CROWDAGENT_TARGET_NONE &&
         ag.targetState != DT_CROWDAGENT_TARGET_VELOCITY && (ag.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO);
}

}  // namespace

NavSystem& CurrentNavigation() { return World::Get().GetSystem<NavSystem>(); }

NavSystem::NavSystem(World&) {}

NavSystem::~NavSystem() {
  for (NavMeshAgent* a : agents_) {
    a->system_ = nullptr;
    a->crowdIndex_ = -1;
  }
}

// ---- the mesh ------------------------------------------------------------------

void NavSystem::SetData(std::shared_ptr<NavMeshData> data) {
  for (NavMeshAgent* a : agents_) Unplace(*a);
  crowd_.reset();
  query_.reset();
  data_ = std::move(data);
  if (!data_ || !data_->detour()) {
    data_.reset();
    return;
  }
  query_.reset(dtAllocNavMeshQuery());
  if (!query_ || dtStatusFailed(query_->init(data_->detour(), kQueryNodes))) {
    Log::Error("NavMesh: the path query could not be set up");
    query_.reset();
    data_.reset();
    return;
  }
  RebuildCrowd(std::max<int>(32, static_cast<int>(agents_.size()) * 2));
}

Vector3 NavSystem::QueryExtents() const {
  float r = data_ ? data_->settings().agentRadius : 0.5f;
  float h = data_ ? data_->settings().agentHeight : 2.0f;
  return Vector3(std::max(1.0f, 2 * r), std::max(2.0f, h), std::max(1.0f, 2 * r));
}

bool NavSystem::Nearest(const Vector3& position, const Vector3& halfExtents, int areaMask, dtPolyRef& ref,
                        Vector3& point) const {
  ref = 0;
  if (!query_) return false;
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return false;
  dtQueryFilter filter = FilterFor(areaMask);
  dtStatus st = query_->findNearestPoly(F(position), F(halfExtents), &filter, &ref, F(point));
  return dtStatusSucceed(st) && ref != 0;
}

bool NavSystem::Sample(const Vector3& position, float maxDistance, int areaMask, NavMeshHit& hit) const {
  hit = NavMeshHit{};
  if (!query_ || !(maxDistance > 0)) return false;
  float d = std::min(maxDistance, 10000.0f);
  dtPolyRef ref;
  Vector3 point;
  if (!Nearest(position, Vector3(d, d, d), areaMask, ref, point)) return false;
  float distance = Vector3::Distance(position, point);
  if (distance > maxDistance) return false;
  unsigned char area = 0;
  data_->detour()->getPolyArea(ref, &area);
  hit.position = point;
  hit.distance = distance;
  hit.mask = 1 << area;
  hit.hit = true;
  return true;
}

void NavSystem::Straight(const Vector3& from, const Vector3& to, const dtPolyRef* polys, int count,
                         std::vector<Vector3>& corners) const {
  corners.clear();
  if (!query_ || count <= 0) return;
  float points[kMaxCorners * 3];
  int n = 0;
  if (dtStatusFailed(query_->findStraightPath(F(from), F(to), polys, count, points, nullptr, nullptr, &n, kMaxCorners)))
    return;
  for (int i = 0; i < n; ++i) corners.emplace_back(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
}

bool NavSystem::Path(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) const {
  path.ClearCorners();
  dtPolyRef a, b;
  Vector3 pa, pb;
  Vector3 ext = QueryExtents();
  if (!Nearest(from, ext, areaMask, a, pa) || !Nearest(to, ext, areaMask, b, pb)) return false;
  dtQueryFilter filter = FilterFor(areaMask);
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int n = 0;
  dtStatus st = query_->findPath(a, b, F(pa), F(pb), &filter, polys.data(), &n, kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return false;
  bool partial = polys[n - 1] != b || dtStatusDetail(st, DT_PARTIAL_RESULT);
  Vector3 end = pb;
  if (partial) query_->closestPointOnPoly(polys[n - 1], F(pb), F(end), nullptr);
  Straight(pa, end, polys.data(), n, path.corners_);
  if (path.corners_.empty()) return false;
  path.status_ = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

// ---- agents ------------------------------------------------------------------------

void NavSystem::RebuildCrowd(int capacity) {
  struct Saved {
    NavMeshAgent* agent;
    Vector3 position;
  };
  std::vector<Saved> saved;
  for (NavMeshAgent* a : agents_) {
    const dtCrowdAgent* ag = CrowdAgent(*a);
    Vector3 p = ag ? Vector3(ag->npos[0], ag->npos[1], ag->npos[2])
                   : a->transform().position() - Vector3::up * a->baseOffset_;
    saved.push_back({a, p});
    Unplace(*a);
  }
  crowd_.reset();
  if (!data_) return;
  float radius = 2.0f;
  for (NavMeshAgent* a : agents_) radius = std::max(radius, a->radius_);
  crowd_.reset(dtAllocCrowd());
  if (!crowd_ || !crowd_->init(capacity, radius, data_->detour())) {
    Log::Error("NavMesh: the agent crowd could not be set up");
    crowd_.reset();
    return;
  }
  capacity_ = capacity;
  crowdRadius_ = radius;
  // Low, medium, good and high quality of the avoidance sampling.
  const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
  for (int i = 0; i < 4; ++i) {
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.5f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = divs[i];
    p.adaptiveRings = rings[i];
    p.adaptiveDepth = depth[i];
    crowd_->setObstacleAvoidanceParams(i, &p);
  }
  filterMasks_.assign(1, NavMesh::AllAreas);
  for (const Saved& s : saved) {
    if (!Place(*s.agent, s.position)) continue;
    if (s.agent->hasTarget_ && !RequestTarget(*s.agent, s.agent->requested_)) s.agent->hasTarget_ = false;
  }
}

int NavSystem::FilterSlot(int areaMask) {
  for (size_t i = 0; i < filterMasks_.size(); ++i)
    if (filterMasks_[i] == areaMask) return static_cast<int>(i);
  if (!crowd_ || filterMasks_.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
    Log::Warning("NavMeshAgent: too many different area masks; the agent uses all areas");
    return 0;
  }
  int slot = static_cast<int>(filterMasks_.size());
  filterMasks_.push_back(areaMask);
  *crowd_->getEditableFilter(slot) = FilterFor(areaMask);
  return slot;
}

dtCrowdAgentParams NavSystem::Params(const NavMeshAgent& a) {
  dtCrowdAgentParams p{};
  p.radius = a.radius_;
  p.height = a.height_;
  p.maxAcceleration = a.acceleration_;
  p.maxSpeed = (a.stopped_ || a.braking_) ? 0.0f : a.speed_;
  p.collisionQueryRange = a.radius_ * 12.0f;
  p.pathOptimizationRange = a.radius_ * 30.0f;
  int type = static_cast<int>(a.avoidance_);
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  // Steering toward a target at no speed wants no velocity, and avoidance and
  // separation hold it at zero: the sampling is skipped, the result is the same.
  const dtCrowdAgent* ag = CrowdAgent(a);
  const bool steered = ag && ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
                       ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY && ag->targetState != DT_CROWDAGENT_TARGET_FAILED;
  if (type > 0 && !(steered && p.maxSpeed == 0.0f)) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = static_cast<unsigned char>(type > 0 ? type - 1 : 0);
  p.separationWeight = 2.0f;
  p.queryFilterType = static_cast<unsigned char>(FilterSlot(a.areaMask_));
  p.userData = const_cast<NavMeshAgent*>(&a);
  return p;
}

bool NavSystem::Place(NavMeshAgent& agent, const Vector3& position) {
  if (!crowd_ || agent.crowdIndex_ >= 0) return agent.crowdIndex_ >= 0;
  dtPolyRef ref;
  Vector3 point;
  if (!Nearest(position, QueryExtents(), agent.areaMask_, ref, point)) return false;
  dtCrowdAgentParams params = Params(agent);
  int index = crowd_->addAgent(F(point), &params);
  if (index < 0) {
    // Full: a roomier crowd places every agent again, this one included.
    RebuildCrowd(std::max(capacity_ * 2, static_cast<int>(agents_.size()) + 8));
    return agent.crowdIndex_ >= 0;
  }
  agent.crowdIndex_ = index;
  return true;
}

void NavSystem::Unplace(NavMeshAgent& agent) {
  if (crowd_ && agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
  agent.brakingKnown_ = false;
  agent.restKnown_ = false;
  agent.goal_.known = false;
  agent.ends_[0] = agent.ends_[1] = {};
}

void NavSystem::AddAgent(NavMeshAgent& agent) {
  if (std::find(agents_.begin(), agents_.end(), &agent) != agents_.end()) return;
  agents_.push_back(&agent);
  agent.system_ = this;
  agent.lastWritten_ = agent.transform().position();
  Place(agent, agent.lastWritten_ - Vector3::up * agent.baseOffset_);
}

void NavSystem::RemoveAgent(NavMeshAgent& agent) {
  Unplace(agent);
  agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
  agent.system_ = nullptr;
}

void NavSystem::AgentSettingsChanged(NavMeshAgent& agent) {
  if (crowd_ && agent.radius_ > crowdRadius_) RebuildCrowd(capacity_);
}

bool NavSystem::Relocate(NavMeshAgent& agent, const Vector3& position, bool keepTarget) {
  if (!crowd_ || agent.crowdIndex_ < 0) return false;
  dtPolyRef ref;
  Vector3 point;
  if (!Nearest(position, QueryExtents(), agent.areaMask_, ref, point)) return false;
  Unplace(agent);
  dtCrowdAgentParams params = Params(agent);
  agent.crowdIndex_ = crowd_->addAgent(F(point), &params);
  agent.braking_ = false;
  if (!keepTarget || !agent.hasTarget_ || !RequestTarget(agent, agent.requested_)) agent.hasTarget_ = false;
  return agent.crowdIndex_ >= 0;
}

bool NavSystem::RequestTarget(NavMeshAgent& agent, const Vector3& target) {
  if (!crowd_ || agent.crowdIndex_ < 0) return false;
  // Bots ask for the same target again and again: on the same mesh its nearest
  // point stays what it was.
  NavMeshAgent::Goal& goal = agent.goal_;
  const std::uint64_t stamp = MeshStamp();
  const bool same = goal.known && goal.stamp == stamp && goal.mask == agent.areaMask_ &&
                    std::memcmp(&goal.target, &target, sizeof target) == 0;
  if (!same) {
    goal.known = true;
    goal.stamp = stamp;
    goal.mask = agent.areaMask_;
    goal.target = target;
    dtPolyRef ref = 0;
    goal.found = Nearest(target, QueryExtents() * 2.0f, agent.areaMask_, ref, goal.point);
    goal.ref = ref;
  }
  if (!goal.found) return false;
  // Already on its way there, planned on this mesh: the crowd keeps that path
  // (and replans it when it breaks); a new request would throw it away.
  if (same && HeadsFor(agent, goal)) return true;
  agent.braking_ = false;
  agent.brakingKnown_ = false;
  return crowd_->requestMoveTarget(agent.crowdIndex_, static_cast<dtPolyRef>(goal.ref), F(goal.point));
}

bool NavSystem::HeadsFor(const NavMeshAgent& agent, const NavMeshAgent::Goal& goal) const {
  const dtCrowdAgent* ag = CrowdAgent(agent);
  if (!ag || !(ag->targetState == DT_CROWDAGENT_TARGET_VALID || Pending(ag->targetState))) return false;
  return ag->targetRef == goal.ref && std::memcmp(ag->targetPos, &goal.point, sizeof goal.point) == 0;
}

void NavSystem::ResetTarget(NavMeshAgent& agent) {
  if (crowd_ && agent.crowdIndex_ >= 0) crowd_->resetMoveTarget(agent.crowdIndex_);
  agent.braking_ = false;
  agent.brakingKnown_ = false;
}

const dtCrowdAgent* NavSystem::CrowdAgent(const NavMeshAgent& agent) const {
  if (!crowd_ || agent.crowdIndex_ < 0) return nullptr;
  const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
  return ag && ag->active ? ag : nullptr;
}

dtCrowdAgent* NavSystem::EditableCrowdAgent(NavMeshAgent& agent) {
  if (!crowd_ || agent.crowdIndex_ < 0) return nullptr;
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
  return ag && ag->active ? ag : nullptr;
}

float NavSystem::RemainingDistance(const NavMeshAgent& agent) const {
  const dtCrowdAgent* ag = CrowdAgent(agent);
  if (!ag) return 0.0f;
  if (Pending(ag->targetState)) return Mathf::Infinity;
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return 0.0f;
  std::vector<Vector3> corners;
  Vector3 from(ag->npos[0], ag->npos[1], ag->npos[2]);
  const float* t = ag->corridor.getTarget();
  Straight(from, Vector3(t[0], t[1], t[2]), ag->corridor.getPath(), ag->corridor.getPathCount(), corners);
  float sum = 0;
  for (size_t i = 1; i < corners.size(); ++i) sum += Vector3::Distance(corners[i - 1], corners[i]);
  return sum < kArrival ? 0.0f : sum;
}

// The path's corners run from the start clamped into the corridor's first
// polygon to the target clamped into its last, so their sum is never below the
// straight line between those two points: when that line is longer than
// `limit` (with room for the sum's rounding), so is the remaining distance.
bool NavSystem::EndsFartherApartThan(const NavMeshAgent& agent, const dtCrowdAgent& ag, float limit) const {
  const int n = ag.corridor.getPathCount();
  if (!query_ || n <= 0) return false;
  const dtPolyRef* polys = ag.corridor.getPath();
  // Each end stays put while its polygon and point do (the target mostly, a
  // standing agent too).
  const float* start = ClampedOnto(agent.ends_[0], polys[0], ag.npos);
  const float* end = ClampedOnto(agent.ends_[1], polys[n - 1], ag.corridor.getTarget());
  if (!start || !end) return false;
  const float bound = std::max(limit, kArrival) * 1.001f + 1e-4f;
  return dtVdistSqr(start, end) > bound * bound;
}

const float* NavSystem::ClampedOnto(NavMeshAgent::Clamped& c, dtPolyRef ref, const float* pos) const {
  if (c.ref != ref || !std::equal(pos, pos + 3, c.pos) || !c.ok) {
    c.ref = ref;
    dtVcopy(c.pos, pos);
    c.ok = ClampOnto(ref, pos, c.point);
  }
  return c.ok ? c.point : nullptr;
}

// Detour's closest point on the polygon's boundary, which is the point itself
// when the ground plan puts it inside (by the same crossing test), as it
// mostly is for an agent and its target.
bool NavSystem::ClampOnto(dtPolyRef ref, const float* pos, float* out) const {
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(data_->detour()->getTileAndPolyByRef(ref, &tile, &poly))) return false;
  float verts[DT_VERTS_PER_POLYGON * 3];
  const int nv = poly->vertCount;
  for (int i = 0; i < nv; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
  if (nv >= 3 && dtPointInPolygon(pos, verts, nv)) {
    dtVcopy(out, pos);
    return true;
  }
  return dtStatusSucceed(query_->closestPointOnPolyBoundary(ref, pos, out));
}

bool NavSystem::RemainingAtMost(const NavMeshAgent& agent, float limit) const {
  const dtCrowdAgent* ag = CrowdAgent(agent);
  // The crowd's step has just answered it for this limit.
  if (ag && agent.brakingKnown_ && limit == agent.stopLimit_) return agent.braking_;
  if (ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID && EndsFartherApartThan(agent, *ag, limit)) return false;
  return RemainingDistance(agent) <= limit;
}

bool NavSystem::AgentPath(const NavMeshAgent& agent, NavMeshPath& path) const {
  path.ClearCorners();
  const dtCrowdAgent* ag = CrowdAgent(agent);
  if (!ag || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return false;
  const float* t = ag->corridor.getTarget();
  Straight(Vector3(ag->npos[0], ag->npos[1], ag->npos[2]), Vector3(t[0], t[1], t[2]), ag->corridor.getPath(),
           ag->corridor.getPathCount(), path.corners_);
  if (path.corners_.empty()) return false;
  path.status_ = ag->partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

// ---- the frame ---------------------------------------------------------------------

void NavSystem::Update() {
  if (!crowd_ || agents_.empty()) return;
  float dt = Time::deltaTime();
  std::vector<NavMeshAgent*> agents = agents_;
  for (NavMeshAgent* a : agents) {
    Vector3 p = a->transform().position();
    if (a->crowdIndex_ < 0) {
      // Placed as soon as there is mesh under it.
      if (Place(*a, p - Vector3::up * a->baseOffset_)) a->lastWritten_ = p;
      continue;
    }
    // Someone else moved the object: the agent follows.
    if (a->updatePosition_ && (p - a->lastWritten_).sqrMagnitude() > 1e-8f) {
      Relocate(*a, p - Vector3::up * a->baseOffset_, true);
      a->lastWritten_ = p;
    }
    if (a->crowdIndex_ >= 0) {
      dtCrowdAgentParams params = Params(*a);
      crowd_->updateAgentParameters(a->crowdIndex_, &params);
    }
  }
  if (dt <= 0) return;
  MarkResting(dt);
  crowd_->update(dt, nullptr);
  for (NavMeshAgent* a : resting_)
    if (dtCrowdAgent* ag = EditableCrowdAgent(*a)) ag->state = DT_CROWDAGENT_STATE_WALKING;

  for (NavMeshAgent* a : agents) {
    dtCrowdAgent* ag = EditableCrowdAgent(*a);
    if (!ag) continue;
    // One that sat the step out stands as it did: last frame's answer holds.
    const bool unchanged = a->sittingOut_ && a->brakingKnown_ && a->stopLimit_ == a->stoppingDistance_;
    if (!unchanged) a->brakingKnown_ = false;
    if (!unchanged && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      // Far from the end, only the comparisons below need the distance, and they fail.
      const float remaining =
          EndsFartherApartThan(*a, *ag, a->stoppingDistance_) ? Mathf::Infinity : RemainingDistance(*a);
      if (remaining <= 0.0f) {
        // Arrived: settle on the end point.
        const float* t = ag->corridor.getTarget();
        dtVcopy(ag->npos, t);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
      }
      a->braking_ = remaining <= a->stoppingDistance_;
      a->brakingKnown_ = true;
      a->stopLimit_ = a->stoppingDistance_;
    } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
      a->hasTarget_ = false;
    }
    Transform& t = a->transform();
    if (a->updatePosition_) {
      t.set_position(Vector3(ag->npos[0], ag->npos[1] + a->baseOffset_, ag->npos[2]));
      a->lastWritten_ = t.position();
    }
    Vector3 flat(ag->vel[0], 0, ag->vel[2]);
    if (a->updateRotation_ && flat.sqrMagnitude() > 0.01f) {
      t.set_rotation(Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(flat), a->angularSpeed_ * dt));
    }
  }
  CheckRested(dt);
}

// ---- agents at rest ------------------------------------------------------------

// Where the tiles stand: another value after any tile was rebuilt.
std::uint64_t NavSystem::MeshStamp() const { return data_->version(); }

// An agent the crowd's step would leave as it is sits the step out: it stands
// still with no avoidance to sample, its last step (at this frame time, on this
// mesh) left its state unchanged, no other agent can come near enough to push
// it before the collisions end, no replan is due, and the topology pass would
// not pick it. Marked not walking, the crowd skips its own work for it while it
// still counts as a neighbour of the others; its timers run on as they would.
void NavSystem::MarkResting(float dt) {
  still_.clear();
  alone_.clear();
  resting_.clear();
  const std::uint64_t stamp = MeshStamp();
  const bool sameMesh = stamp == meshStamp_;
  meshStamp_ = stamp;
  if (!skipResting_) {
    for (NavMeshAgent* a : agents_) a->restKnown_ = false;
    return;
  }
  // Standing still with no avoidance to sample; a short path that misses the
  // target's polygon is replanned from time to time.
  for (NavMeshAgent* a : agents_) {
    const dtCrowdAgent* ag = CrowdAgent(*a);
    const bool still = ag && ag->state == DT_CROWDAGENT_STATE_WALKING &&
                       !(ag->params.updateFlags & (DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION)) &&
                       ag->vel[0] == 0 && ag->vel[1] == 0 && ag->vel[2] == 0 &&
                       (ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetState == DT_CROWDAGENT_TARGET_NONE) &&
                       std::isfinite(ag->npos[0]) && std::isfinite(ag->npos[2]);
    const bool replans = still && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() < 10 &&
                         ag->corridor.getLastPoly() != ag->targetRef;
    if (still && !replans)
      still_.push_back(a);
    else
      a->restKnown_ = false;
  }
  if (still_.empty()) return;
  const int count = crowd_->getAgentCount();
  float widest = 0, latest = -Mathf::Infinity;
  bodies_.clear();
  for (int i = 0; i < count; ++i) {
    const dtCrowdAgent* ag = crowd_->getAgent(i);
    if (!ag || !ag->active) continue;
    widest = std::max(widest, ag->params.radius);
    if (TopologyTimed(*ag)) latest = std::max(latest, ag->topologyOptTime + dt);
    bodies_.push_back({ag, ag->npos[0], ag->npos[2], 0});
  }
  // How far each agent can get before the collisions end: its step at most
  // speeds it up by its acceleration, and each of the four collision passes
  // moves it by at most 0.35 of the widest overlap (or a hundredth of its speed
  // when two stand on one spot).
  for (Body& b : bodies_) {
    const dtCrowdAgent& ag = *b.agent;
    const float speed = dtVlen(ag.vel);
    float wanted = std::max(ag.params.maxSpeed, speed);
    if (ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY) wanted = std::max(wanted, dtVlen(ag.targetPos));
    // A stopped agent keeps the last velocity it was given, which the collisions read.
    wanted = std::max(wanted, dtVlen(ag.dvel));
    b.reach = ag.params.radius + dt * (speed + ag.params.maxAcceleration * dt) +
              4 * (0.35f * (ag.params.radius + widest) + 0.01f * wanted) + 0.01f;
    // One whose first polygon its filter no longer takes is moved to the
    // nearest one the crowd finds, anywhere within its search box.
    if (ag.state == DT_CROWDAGENT_STATE_WALKING &&
        !crowd_->getNavMeshQuery()->isValidPolyRef(ag.corridor.getFirstPoly(),
                                                   crowd_->getFilter(ag.params.queryFilterType)))
      b.reach = Mathf::Infinity;
  }
  for (NavMeshAgent* a : still_) {
    dtCrowdAgent* ag = EditableCrowdAgent(*a);
    bool alone = true;
    for (size_t i = 0; alone && i < bodies_.size(); ++i) {
      const Body& b = bodies_[i];
      if (b.agent == ag) continue;
      const float dx = ag->npos[0] - b.x, dz = ag->npos[2] - b.z;
      const float near = ag->params.radius + b.reach;
      // Written so that a position that is not a number counts as near.
      if (!(dx * dx + dz * dz > near * near)) alone = false;
    }
    if (!alone) {
      a->restKnown_ = false;
      continue;
    }
    alone_.push_back(a);
    RestKey(*ag, a->before_);
    if (!sameMesh || !a->restKnown_ || a->restStep_ != dt || a->before_ != a->rest_) continue;
    // The topology pass optimizes the agent longest due (ties kept out too).
    const bool timed = TopologyTimed(*ag);
    if (timed && latest >= 0.5f - 1e-3f && ag->topologyOptTime + dt >= latest - 1e-3f) continue;
    ag->state = DT_CROWDAGENT_STATE_INVALID;
    ag->targetReplanTime += dt;
    if (timed) ag->topologyOptTime += dt;
    a->sittingOut_ = true;
    resting_.push_back(a);
  }
}

void NavSystem::CheckRested(float dt) {
  for (NavMeshAgent* a : alone_) {
    if (a->sittingOut_) {
      a->sittingOut_ = false;
      continue;
    }
    const dtCrowdAgent* ag = CrowdAgent(*a);
    if (!ag) {
      a->restKnown_ = false;
      continue;
    }
    RestKey(*ag, a->rest_);
    a->restKnown_ = a->rest_ == a->before_;
    a->restStep_ = dt;
  }
}

}  // namespace engine
