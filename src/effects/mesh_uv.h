#pragma once
// Small presentation components that vary shared looks per object.
//
//   MeshUV               up to four texture rectangles ("_uv0".."_uv3") written into the property
//                        block of one renderer, so objects sharing a material show different
//                        regions of one atlas; writes only when a rectangle changed
//   ParticleSystemGroup  plays and stops a set of emitters together (and a sound), and can switch
//                        its object off once the effect has run
//   AnimatorUpdateByX    skips a looping animation ahead by the object's world position, so rows
//                        of identical animated objects do not move in step

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace hc {

class ParticleSystem;
class AudioSource;

// ---------------------------------------------------------------------------------------------
// Texture rectangles

class MeshUV : public Component {
 public:
  static constexpr int MAX_UV = 4;
  // The shader parameter of each slot.
  static const std::array<std::string, MAX_UV> _shaderParams;

  Renderer* _renderer = nullptr;  // when not set, the renderer on the same object, found on first need
  // (x, y, width, height) per slot.
  std::array<glm::vec4, MAX_UV> uvs{glm::vec4(0, 0, 1, 1), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f)};

  // lifecycle
  void Start() override { _propertyBlock = MaterialPropertyBlock(); }
  // Writes once in any frame in which a rectangle differs from the one last written.
  void Update() override;

  // Writes all four rectangles over the renderer's current overrides.
  void UpdateUVs();
  // Settings changed by hand (an editor, a scene builder): find the renderer and write again.
  void OnSettingsChanged();

  // Fills the next free slot (the fifth and later calls do nothing); IncUV skips a slot.
  void AddUV(const glm::vec4& rect);
  void IncUV() { ++_coordIdx; }

  const std::array<glm::vec4, MAX_UV>& written() const { return _uv_old; }
  int writes() const { return _writes; }

 private:
  std::array<glm::vec4, MAX_UV> _uv_old{};
  int32_t _coordIdx = 0;
  MaterialPropertyBlock _propertyBlock;
  int _writes = 0;  // how many times the block was applied (for tests and counters)
};

// ---------------------------------------------------------------------------------------------
// Emitters played together

class ParticleSystemGroup : public Component {
 public:
  std::vector<ParticleSystem*> particleSystems;
  bool disableTimed = false;
  float timeAlive = 0.25f;  // seconds from Play to the switch-off; 0 with disableTimed: the longest emitter

  // lifecycle
  void Awake() override;

  // Switches the object on, starts every emitter and the sound; with disableTimed the object
  // goes off timeAlive seconds later (each call starts its own switch-off; none is cancelled).
  void Play();
  // Stops every emitter; the object stays on and a pending switch-off still happens.
  void Stop();

 private:
  Routine SwitchOffLater(float seconds);
  AudioSource* _audioSrc = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Animation phase by position

class AnimatorUpdateByX : public Component {
 public:
  float distanceToTimeRatio = 0.5f;
  glm::vec3 axisMask{1, 0, 1};

  void Start() override;
};

}  // namespace hc
