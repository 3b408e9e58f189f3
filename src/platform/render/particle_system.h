#pragma once
// A simple particle emitter simulated on the CPU: start delay, duration, looping, a constant
// emission rate, timed bursts, start speed, size, colour and lifetime, gravity. Particles are
// drawn as camera-facing soft quads (or small spheres) in one instanced draw per system.
//
// Timing follows the emitter's own clock: after Play it waits startDelay, then runs for
// `duration` seconds emitting `rateOverTime` particles a second (fractions carry over between
// frames, so rate x duration particles come out whatever the frame rate) plus every burst whose
// time has come. A looping emitter starts its next cycle without a new delay. Stop ends emission;
// living particles play out (StopAndClear removes them too).

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/renderer.h"

namespace hc {

struct ParticleBurst {
  float time = 0.0f;  // seconds into the cycle
  int count = 10;
};

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  glm::vec4 color{1.0f};
  float size = 1.0f;
  float age = 0.0f;
  float lifetime = 1.0f;
};

class ParticleSystem : public Renderer {
 public:
  enum class Shape : uint8_t { kCone, kSphere };
  enum class RenderMode : uint8_t { kBillboard, kSphere };

  ParticleSystem();

  // main settings
  float duration = 1.0f;  // seconds of one emission cycle
  bool looping = false;
  float startDelay = 0.0f;
  float startLifetime = 1.0f;
  float startSpeed = 5.0f;
  float startSize = 0.3f;
  // Each particle takes a random size and colour between the min and max values.
  float startSizeMax = -1.0f;  // below 0: exactly startSize
  glm::vec4 startColor{1.0f};
  glm::vec4 startColorMax{-1.0f};  // any channel below 0: exactly startColor
  float gravityModifier = 0.0f;    // times 9.81 m/s^2 down
  int maxParticles = 1000;
  bool playOnAwake = false;
  bool useUnscaledTime = false;
  // Particles fade their alpha to zero over their lifetime.
  bool fadeOut = true;

  // emission
  float rateOverTime = 10.0f;  // particles per second
  std::vector<ParticleBurst> bursts;

  // shape: a cone around the object's up axis (angle in degrees from the axis) or a sphere;
  // particles start within `radius` of the object's position
  Shape shape = Shape::kCone;
  float coneAngle = 25.0f;
  float radius = 0.1f;

  RenderMode renderMode = RenderMode::kBillboard;

  void Play();
  void Stop();          // emission stops, living particles play out
  void StopAndClear();  // and they go at once
  void Pause();         // the clock stands still until Play
  void Clear();
  // Emits count particles now, regardless of the clock.
  void Emit(int count);
  // Makes room now for the particles of one cycle's bursts (up to maxParticles); Play does it
  // too. A pool calls it when it makes a copy, so the copy's first play does not allocate.
  void ReserveParticles();
  // Advances the emitter by dt seconds (Update calls it with the frame time).
  void Simulate(float dt);

  bool isPlaying() const { return _playing && !_paused; }
  bool isPaused() const { return _paused; }
  // Neither emitting nor holding living particles.
  bool isStopped() const { return !_playing && _particles.empty(); }
  int particleCount() const { return static_cast<int>(_particles.size()); }
  // Particles emitted since the last Play (bursts included).
  int emittedCount() const { return _emitted; }
  const std::vector<Particle>& particles() const { return _particles; }
  // Seconds since Play, on the emitter's clock.
  float time() const { return _time; }

  void Awake() override;
  void Update() override;

  // A shared unlit transparent material with the soft dot texture.
  static std::shared_ptr<Material> DefaultMaterial();

 private:
  void EmitOne();
  float Random01();

  std::vector<Particle> _particles;
  float _time = 0.0f;
  float _emitAccumulator = 0.0f;
  float _cycleStart = 0.0f;  // emitter time at which the current cycle began
  size_t _nextBurst = 0;
  int _emitted = 0;
  bool _playing = false;
  bool _paused = false;
  uint32_t _rng;
};

}  // namespace hc
