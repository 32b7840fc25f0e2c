#pragma once
// Walks its object over the navigation mesh: it plans a path to its
// destination (the path is ready at the world's next update), steers along it
// with acceleration, avoids other agents and slows to a stop at the end.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavSystem;

enum class ObstacleAvoidanceType {
  NoObstacleAvoidance = 0,
  LowQualityObstacleAvoidance = 1,
  MedQualityObstacleAvoidance = 2,
  GoodQualityObstacleAvoidance = 3,
  HighQualityObstacleAvoidance = 4,
};

class NavMeshAgent : public Behaviour {
 public:
  ~NavMeshAgent() override;

  // Asks for a path to the nearest mesh point to `target`; false (logged) when
  // the agent is not on the mesh, false when no mesh point is near the target.
  // Asked again for the target it is already headed to, on the same mesh, it
  // keeps the path it has.
  bool SetDestination(const Vector3& target);
  // The target of the current path (the reachable end of a partial path), else
  // the last one asked for.
  Vector3 destination() const;
  void set_destination(const Vector3& target) { SetDestination(target); }
  void ResetPath();
  // Puts the agent at the mesh point nearest to `position` and drops its path.
  bool Warp(const Vector3& position);
  // A path from the agent to `target`, without following it.
  bool CalculatePath(const Vector3& target, NavMeshPath& path) const;

  bool isOnNavMesh() const;
  // Crossing an off-mesh link (jumping or dropping); the crowd moves it across.
  bool isOnOffMeshLink() const;
  bool pathPending() const;
  bool hasPath() const;
  NavMeshPathStatus pathStatus() const;
  // Along the path to its end; infinity while the path is pending, 0 without one.
  float remainingDistance() const;
  // remainingDistance() <= distance, without walking the whole path when its
  // ends are already farther apart.
  bool remainingDistanceAtMost(float distance) const;
  // The current path's corners from the agent on.
  NavMeshPath path() const;

  bool isStopped() const { return stopped_; }
  void set_isStopped(bool on) { stopped_ = on; }
  Vector3 velocity() const;
  void set_velocity(const Vector3& v);
  Vector3 desiredVelocity() const;
  // Where the simulation has the agent (the transform follows it while updatePosition is on).
  Vector3 nextPosition() const;
  void set_nextPosition(const Vector3& p);

  float speed() const { return speed_; }
  void set_speed(float s);
  float acceleration() const { return acceleration_; }
  void set_acceleration(float a);
  float angularSpeed() const { return angularSpeed_; }
  void set_angularSpeed(float degreesPerSecond);
  float stoppingDistance() const { return stoppingDistance_; }
  void set_stoppingDistance(float d);
  float radius() const { return radius_; }
  void set_radius(float r);
  float height() const { return height_; }
  void set_height(float h);
  // Height of the object's origin above the mesh.
  float baseOffset() const { return baseOffset_; }
  void set_baseOffset(float o);
  ObstacleAvoidanceType obstacleAvoidanceType() const { return avoidance_; }
  void set_obstacleAvoidanceType(ObstacleAvoidanceType t);
  int areaMask() const { return areaMask_; }
  void set_areaMask(int mask);
  bool updatePosition() const { return updatePosition_; }
  void set_updatePosition(bool on);
  bool updateRotation() const { return updateRotation_; }
  void set_updateRotation(bool on) { updateRotation_ = on; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavSystem;
  void SettingsChanged();

  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 120.0f;
  float stoppingDistance_ = 0.0f;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float baseOffset_ = 0.0f;
  ObstacleAvoidanceType avoidance_ = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
  int areaMask_ = NavMesh::AllAreas;
  bool updatePosition_ = true;
  bool updateRotation_ = true;
  bool stopped_ = false;

  NavSystem* system_ = nullptr;
  int crowdIndex_ = -1;
  bool hasTarget_ = false;     // a destination was accepted
  Vector3 requested_;          // the destination asked for
  bool braking_ = false;       // inside the stopping distance
  // braking_ answers "remaining <= stopLimit_" until the agent or its path changes.
  bool brakingKnown_ = false;
  float stopLimit_ = 0.0f;
  // The path's start and end clamped into its first and last polygon (for the
  // quick distance test).
  struct Clamped {
    unsigned long long ref = 0;  // a dtPolyRef
    float pos[3] = {};
    float point[3] = {};
    bool ok = false;
  };
  mutable Clamped ends_[2];
  // The mesh point nearest to the last target asked for.
  struct Goal {
    bool known = false, found = false;
    std::uint64_t stamp = 0;  // the mesh it was found on
    int mask = 0;
    Vector3 target, point;
    unsigned long long ref = 0;  // a dtPolyRef
  };
  Goal goal_;
  Vector3 lastWritten_;        // the transform position the agent last set
  // The crowd's state of the agent that its last step left unchanged (standing
  // alone): while it stays so the same step would change nothing again.
  bool restKnown_ = false;
  float restStep_ = 0.0f;              // the frame time of that step
  bool sittingOut_ = false;            // sitting this frame's step out
  std::vector<std::uint32_t> rest_;    // the state, as RestKey in NavSystem.cpp writes it
  std::vector<std::uint32_t> before_;  // the state before this frame's step
};

}  // namespace engine
