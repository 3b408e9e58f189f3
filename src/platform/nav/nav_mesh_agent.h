#pragma once
// NavMeshAgent: a component that walks its object over the registered walkable surface. The
// navigation system's crowd moves it; the agent writes the crowd's position into the object's
// transform and turns the object towards its velocity. Scene data and game code set the public
// fields at any time; they reach the crowd at the next navigation step.

#include <glm/glm.hpp>

#include "platform/core/object.h"
#include "platform/nav/navigation.h"

namespace hc {

// How hard an agent works to steer around the others. Higher costs more per agent.
enum class AvoidanceQuality { None, Low, Medium, Good, High };

class NavMeshAgent : public Component {
 public:
  // shape
  float radius = 0.5f;  // world units [0, NavigationSystem::kMaxAgentRadius]
  float height = 2.0f;  // world units [> 0]
  // steering
  float speed = 3.5f;           // top speed, world units per second [>= 0]
  float acceleration = 8.0f;    // world units per second² [>= 0]
  float angularSpeed = 120.0f;  // turning speed of the transform, degrees per second [>= 0]
  float stoppingDistance = 0;   // the agent holds still this close to its destination [>= 0]
  // Separation and the crowd's push keep agents apart at every quality; steering around the
  // others costs about half as much again per agent at Low and 2.5 times at High, so the
  // default leaves it off to keep two crowds of 300 inside the frame budget.
  AvoidanceQuality obstacleAvoidanceType = AvoidanceQuality::None;
  int areaMask = NavMesh::AllAreas;  // areas the agent may walk on
  // whether the crowd's result moves and turns the transform
  bool updatePosition = true;
  bool updateRotation = true;

  NavMeshAgent();
  ~NavMeshAgent() override;

  // Sets the point to walk to (snapped to the surface). False when the agent is not on the
  // surface or the point is not near it; the destination is still kept and tried again when the
  // agent is placed on a surface.
  bool SetDestination(const glm::vec3& target);
  const glm::vec3& destination() const { return _destination; }
  // Forgets the destination; the agent slows down where it is.
  void ResetPath();

  // A stopped agent keeps its path but brakes to a halt; Resume walks on.
  bool isStopped() const { return _isStopped; }
  void SetIsStopped(bool stopped) { _isStopped = stopped; }
  void Stop() { _isStopped = true; }
  void Resume() { _isStopped = false; }

  // Moves the agent to a point of the surface at once, dropping its path. False when the point
  // is not near the surface (the agent then stays where it was).
  bool Warp(const glm::vec3& position);

  // state (as of the last navigation step)
  bool isOnNavMesh() const { return _crowdIndex >= 0; }
  bool hasPath() const;
  bool pathPending() const;
  // Distance left along the path; infinity without a destination.
  float remainingDistance() const { return _remainingDistance; }
  const glm::vec3& velocity() const { return _velocity; }
  const glm::vec3& desiredVelocity() const { return _desiredVelocity; }
  // Where the crowd has the agent, whether or not updatePosition writes it to the transform.
  const glm::vec3& nextPosition() const { return _nextPosition; }

  // lifecycle
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;

  NavigationSystem* _system = nullptr;
  int _crowdIndex = -1;  // index in the crowd; -1 while off the surface
  bool _isStopped = false;
  bool _hasDestination = false;
  bool _destinationDirty = false;    // the crowd has not been told the current destination
  bool _braking = false;             // the crowd was asked to hold still (stopped or arrived)
  unsigned int _destinationRef = 0;  // surface polygon of the snapped destination; 0 if unknown
  glm::vec3 _requested{0.0f};        // the point last given to SetDestination
  glm::vec3 _destination{0.0f};      // that point snapped to the surface, once it could be
  glm::vec3 _velocity{0.0f};
  glm::vec3 _desiredVelocity{0.0f};
  glm::vec3 _nextPosition{0.0f};
  glm::vec3 _writtenPosition{0.0f};  // what the last step wrote into the transform
  uint32_t _placeVersion = 0;        // transform version of the last failed placement
  bool _placeTried = false;
  float _remainingDistance = 0;
  // parameters as last pushed to the crowd
  struct Pushed {
    float radius = -1, height = -1, speed = -1, acceleration = -1;
    AvoidanceQuality quality = AvoidanceQuality::None;
    int areaMask = 0;
  } _pushed;
};

}  // namespace hc
