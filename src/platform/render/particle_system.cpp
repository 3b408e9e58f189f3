/*
 * Runs particle emitters on the CPU: Play rewinds the clock and puts the bursts in time order,
 * then each Simulate step first emits what the elapsed time calls for and afterwards ages and
 * moves the living particles. Timed emission, bursts and direct Emit calls all end in EmitOne,
 * where the maxParticles cap holds. Particles live on after emission ends, but a pause freezes
 * both.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/core/engine.h"

namespace hc {
namespace {
uint32_t NextSeed() {
  static uint32_t seed = 0x9E3779B9u;
  seed = seed * 1664525u + 1013904223u;
  // Odd, hence never zero: a xorshift state of zero would return zero for ever.
  return seed | 1u;
}
}  // namespace

ParticleSystem::ParticleSystem() : Renderer(Kind::kParticles), _rng(NextSeed()) {
  materials.push_back(DefaultMaterial());
}

std::shared_ptr<Material> ParticleSystem::DefaultMaterial() {
  static auto material = [] {
    auto m = Material::Create("Particle-Soft", glm::vec4(1.0f), ShaderKind::kUnlit);
    m->transparent = true;
    m->SetTexture("_BaseMap", Texture::SoftDot());
    return m;
  }();
  return material;
}

float ParticleSystem::Random01() {
  // xorshift32: each emitter has its own stream, so effects never disturb the game's random
  // sequence (which seeded runs replay).
  _rng ^= _rng << 13;
  _rng ^= _rng >> 17;
  _rng ^= _rng << 5;
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(_rng >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void ParticleSystem::Play() {
  if (_paused) {
    _paused = false;
    return;
  }
  if (_playing) return;
  _playing = true;
  _time = 0;
  _cycleStart = 0;
  _emitAccumulator = 0;
  _nextBurst = 0;
  _emitted = 0;
  // Bursts are nearly always listed in time order already; stable_sort would take a scratch
  // buffer from the heap on every play of a pooled effect.
  const auto earlier = [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; };
  // Simulate walks the bursts with one index, so a late burst listed first would hold back those
  // behind it.
  if (!std::is_sorted(bursts.begin(), bursts.end(), earlier)) std::stable_sort(bursts.begin(), bursts.end(), earlier);
  ReserveParticles();
}

void ParticleSystem::ReserveParticles() {
  // The bursts' particles arrive at once; growing the list for them would allocate mid-effect.
  int burstParticles = 0;
  for (const ParticleBurst& burst : bursts) burstParticles += std::max(burst.count, 0);
  _particles.reserve(static_cast<size_t>(std::clamp(burstParticles, 0, std::max(maxParticles, 0))));
}

void ParticleSystem::Stop() {
  _playing = false;
  // Dropping the pause lets living particles play out and makes the next Play start afresh.
  _paused = false;
}

void ParticleSystem::StopAndClear() {
  Stop();
  Clear();
}

void ParticleSystem::Pause() {
  // An idle emitter ignores this; otherwise its next Play would only lift the pause.
  if (_playing || !_particles.empty()) _paused = true;
}

void ParticleSystem::Clear() { _particles.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // At the cap a particle is dropped, neither queued nor counted in _emitted.
  if (static_cast<int>(_particles.size()) >= maxParticles) return;
  Particle p;
  const Transform* t = transform();
  glm::vec3 dir;
  if (shape == Shape::kSphere) {
    const float z = Random01() * 2.0f - 1.0f, phi = Random01() * glm::two_pi<float>();
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    dir = glm::vec3(s * std::cos(phi), z, s * std::sin(phi));
  } else {
    const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
    // An even spread of the cosine covers the cone's cap evenly by area: at 60 degrees cosMax is
    // 0.5, and a draw of 0.5 gives c = 0.75.
    const float c = 1.0f + (cosMax - 1.0f) * Random01();
    const float s = std::sqrt(std::max(0.0f, 1.0f - c * c)), phi = Random01() * glm::two_pi<float>();
    dir = t->rotation() * glm::vec3(s * std::cos(phi), c, s * std::sin(phi));
  }
  p.position = t->position() + dir * (radius * Random01());
  p.velocity = dir * startSpeed;
  p.lifetime = std::max(1e-3f, startLifetime);
  p.size = startSizeMax >= 0 ? startSize + (startSizeMax - startSize) * Random01() : startSize;
  const bool colorRange = startColorMax.r >= 0 && startColorMax.g >= 0 && startColorMax.b >= 0 && startColorMax.a >= 0;
  p.color = colorRange ? startColor + (startColorMax - startColor) * Random01() : startColor;
  _particles.push_back(p);
  ++_emitted;
}

void ParticleSystem::Simulate(float dt) {
  if (_paused || dt <= 0) return;
  if (_playing) {
    float prev = _time - startDelay;
    _time += dt;
    const float now = _time - startDelay;
    if (now >= 0) {
      // Time inside the delay emits nothing: with a delay of 0.5, a step from 0.4 to 0.6 emits for
      // 0.1 s.
      prev = std::max(prev, 0.0f);
      const float cycle = std::max(duration, 1e-3f);
      // One pass per cycle touched, so a long step loses nothing: with duration 1, a looping step
      // from 0.9 to 2.3 emits for 0.1, 1 and 0.3 s.
      for (;;) {
        const float cycleEnd = _cycleStart + cycle;
        const float segmentEnd = std::min(now, cycleEnd);
        if (segmentEnd > prev) {
          _emitAccumulator += rateOverTime * (segmentEnd - prev);
          // The small bias keeps rounding from losing the last particle of rate x duration.
          const int n = static_cast<int>(std::floor(_emitAccumulator + 1e-4f));
          _emitAccumulator -= static_cast<float>(n);
          Emit(n);
        }
        // A burst timed exactly at the cycle's end still fires; later ones never do.
        while (_nextBurst < bursts.size() && bursts[_nextBurst].time <= cycle &&
               _cycleStart + bursts[_nextBurst].time <= segmentEnd)
          Emit(bursts[_nextBurst++].count);
        if (now < cycleEnd) break;
        if (!looping) {
          _playing = false;
          break;
        }
        _cycleStart = cycleEnd;
        _nextBurst = 0;
        prev = cycleEnd;
      }
    }
  }
  const glm::vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
  for (size_t i = 0; i < _particles.size();) {
    Particle& p = _particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, and i stays put so that it is aged in this step too; list
      // order is not kept.
      p = _particles.back();
      _particles.pop_back();
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }
}

}  // namespace hc
