#pragma once
// Breaking walls: a dynamite charge that grows and flashes over its fuse and then blows up the
// walls around it (DynamiteAbility), a bomb that breaks the wall it hits (Bomb), and the part of
// a breakable wall that hides it and throws its debris (Destroyable).
//
// A blast reaches every collision volume on the "Walls" layer within `explosionLength` of the
// charge; each one's wall (the volume's parent) breaks after a delay growing with its distance,
// so the blast runs outwards. Border walls live on "Edge" and never break.

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class BaseMeshColor;
class Collider;
class Wall;

class Destroyable : public Component {
 public:
  Ref<GameObject> objectToDestroy;                         // the intact wall
  std::vector<Ref<GameObject>> aditionalObjectsToDestroy;  // hidden with it
  std::vector<Ref<GameObject>> bodiesToSpawn;              // debris, hidden until the wall breaks
  // When no pieces are listed: a template whose children become the pieces, made as the wall
  // breaks where the intact wall stood (under the wall's parent, so they go with the level). A
  // maze holds hundreds of walls and breaks a few; they need not all carry hidden bodies.
  std::string piecesTemplate;

  void Start() override;
  // Hides the wall, throws the debris from `pos` with impulses of [0.25, 1] × power and raises
  // onWallDestroyed. `force` is the direction from the wall towards the blast.
  void Break(const glm::vec3& pos, const glm::vec3& force, float power);
  bool broken() const { return _broken; }

 private:
  void SpawnPieces();
  bool _broken = false;
};

// Breaks `wall` (its first active Destroyable) from a blast at `from`.
void BreakWall(GameObject* wall, const glm::vec3& from, float explosionForce);

class DynamiteAbility : public Component {
 public:
  static constexpr int kMaxBlastVolumes = 100;

  float explosionLength = 1.0f;   // blast radius, world units
  float time = 3.0f;              // fuse, seconds of real time; the charge grows during it
  Ref<GameObject> body;           // the visible charge
  float scaleUp = 2.0f;           // the body's growth over the fuse
  float explosionForce = 10.0f;   // push given to wall debris
  std::string explosionTemplate;  // the blast's effect (empty: none)
  Ref<BaseMeshColor> flash;       // blinks during the fuse
  bool checkHitPlayer = false;
  // The jolt of the charge's own blast on the main camera: small and brief, so the maze stays
  // readable (0 leaves the camera still).
  float shakeAmplitude = 0.0f;  // world units
  float shakeSeconds = 0.0f;

  void Start() override;
  // True when a volume on the "Player" layer lies within the blast.
  bool DidHitPlayer() const;

  bool exploded() const { return _exploded; }
  bool hitPlayer() const { return _hitPlayer; }

 private:
  Routine Detonate();
  Routine Flash();
  Routine ExplodeWallLater(Ref<GameObject> wall, float delay);
  Routine SwitchOffLater(float delay);
  void SpawnExplosion(const glm::vec3& at);
  std::array<Collider*, kMaxBlastVolumes> _colls{};
  bool _exploded = false;
  bool _hitPlayer = false;
};

// A blast's flash: a bright ball that swells and fades out in a fraction of a second, then hides.
// It runs on real time from the moment its object is switched on.
class BlastFlash : public Component {
 public:
  Ref<BaseMeshColor> color;  // its alpha falls from 1 to 0
  float seconds = 0.25f;
  float startScale = 1.0f;
  float endScale = 4.5f;

  void OnEnable() override;
  float progress() const { return _t / seconds; }

 private:
  Routine Run();
  float _t = 0.0f;
};

class Bomb : public Component {
 public:
  float explosionForce = 10.0f;
  std::string explosionTemplate;

  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace hc
