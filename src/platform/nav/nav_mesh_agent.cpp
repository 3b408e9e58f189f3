/*
 * Holds what an agent has been asked to do, while the navigation system's crowd does the walking.
 * Requests are stored here and marked with _destinationDirty, which the system's next step turns
 * into a crowd target. Crowd entries are read only while _crowdIndex is not negative, that is,
 * while the agent is placed.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <DetourCrowd.h>

#include <limits>

namespace hc {

NavMeshAgent::NavMeshAgent() : _remainingDistance(std::numeric_limits<float>::infinity()) {}

NavMeshAgent::~NavMeshAgent() {
  if (_system) _system->Unregister(this);
}

void NavMeshAgent::OnEnable() {
  if (NavigationSystem* system = NavigationSystem::Get()) system->Register(this);
}

void NavMeshAgent::OnDisable() {
  if (_system) _system->Unregister(this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  // Compares the raw request, as _destination may have been snapped elsewhere; repeating a point
  // each frame then starts no new path search.
  if (!_hasDestination || target != _requested) {
    _requested = target;
    _destination = target;
    _destinationRef = 0;
    _destinationDirty = true;
  }
  _hasDestination = true;
  if (!_system || _crowdIndex < 0) return false;
  if (_destinationRef != 0) return true;
  // Snap now, so the caller learns whether the point can be reached at all.
  glm::vec3 nearest;
  unsigned int ref = 0;
  const int filterIndex = _system->_crowd->getAgent(_crowdIndex)->params.queryFilterType;
  // On failure the dirty flag stays set, so later steps try the point again.
  if (!_system->SnapDestination(target, filterIndex, nearest, ref)) return false;
  _destination = nearest;
  _destinationRef = ref;
  return true;
}

void NavMeshAgent::ResetPath() {
  _hasDestination = false;
  _destinationDirty = false;
  _destinationRef = 0;
  _remainingDistance = std::numeric_limits<float>::infinity();
  if (_system && _crowdIndex >= 0) _system->_crowd->resetMoveTarget(_crowdIndex);
  _braking = false;
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
  if (!_system || !_system->_crowd) return false;
  NavMeshHit hit;
  if (!_system->SamplePosition(position, hit, NavigationSystem::kPlacementReach, areaMask)) return false;
  _system->Unplace(this);
  transform()->SetPosition(hit.position);
  // Cleared before Place, which would mark a kept destination dirty again.
  _hasDestination = false;
  _destinationDirty = false;
  _remainingDistance = std::numeric_limits<float>::infinity();
  // Otherwise Place may skip an agent whose transform version it has already tried.
  _placeTried = false;
  _system->Place(this);
  return _crowdIndex >= 0;
}

bool NavMeshAgent::hasPath() const {
  if (!_system || _crowdIndex < 0 || !_hasDestination) return false;
  // Braking replaces the crowd's target with a zero velocity request, so the state alone would
  // lose the path.
  return _system->_crowd->getAgent(_crowdIndex)->targetState == DT_CROWDAGENT_TARGET_VALID || _braking;
}

bool NavMeshAgent::pathPending() const {
  if (!_hasDestination) return false;
  if (_destinationDirty) return true;
  if (!_system || _crowdIndex < 0) return false;
  const unsigned char state = _system->_crowd->getAgent(_crowdIndex)->targetState;
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace hc
