#pragma once
// The procedural figure: a small humanoid of child objects whose local transforms an Animator
// moves. FigureRig builds the children and the controller; the renderer's side attaches meshes
// to the children by name, so the rig itself draws nothing.
//
// Children of the figure's object (all direct children, y up, the figure faces +z):
//   "Body"  torso, its pivot at the hips                 local (0, 0.9, 0)
//   "Head"  pivot at the neck                            local (0, 1.6, 0)
//   "ArmL"  pivot at the left shoulder, hangs along -y   local (-0.3, 1.45, 0)
//   "ArmR"  pivot at the right shoulder                  local ( 0.3, 1.45, 0)
//   "LegL"  pivot at the left hip, hangs along -y        local (-0.12, 0.85, 0)
//   "LegR"  pivot at the right hip                       local ( 0.12, 0.85, 0)
// Positions are for a figure of height 1.8 and scale with FigureRig::height. A mesh attached
// to a limb hangs from its pivot (an arm mesh spans y in [-0.6, 0] of the arm's space).
//
// Controller "Figure" (layer "Base Layer"):
//   parameters  "speed" (float, how far the figure moved in the last frame, as the crowd
//               members set it), "Success" (trigger), "fall" (trigger)
//   states      "Idle"     breathing; the default
//               "Walk"     walk and run blended by "speed" (two clips)
//               "Success"  cheering: arms up and hopping; looping
//               "Fall"     tips over backwards and stays down
//   transitions Idle → Walk when speed > walkThreshold; Walk → Idle when speed < idleThreshold;
//               any state → Success on the "Success" trigger; any state → Fall on "fall".

#include <memory>
#include <string>

#include "platform/animation/animator.h"
#include "platform/core/object.h"

namespace hc {

struct FigureRigSettings {
  float walkThreshold = 0.01f;   // "speed" above which an idle figure starts walking
  float idleThreshold = 0.005f;  // "speed" below which a walking figure stands
  float walkSpeed = 0.05f;       // "speed" of a plain walk (per-frame distance at a stroll)
  float runSpeed = 0.2f;         // "speed" at which the stride is a full run
};

class FigureRig : public Component {
 public:
  static constexpr const char* kBody = "Body";
  static constexpr const char* kHead = "Head";
  static constexpr const char* kArmL = "ArmL";
  static constexpr const char* kArmR = "ArmR";
  static constexpr const char* kLegL = "LegL";
  static constexpr const char* kLegR = "LegR";

  float height = 1.8f;  // world units from feet to the top of the head

  // The shared controller of every figure with these settings.
  static std::shared_ptr<const AnimatorController> Controller(const FigureRigSettings& settings = {});

  // Makes the six children (reusing ones already named so), and an Animator playing the figure
  // controller on this object if it has none. Idempotent.
  void Build(const FigureRigSettings& settings = {});
  Animator* animator() const { return _animator.Get(); }
  Transform* Part(const std::string& name) const;

  void Awake() override;

 private:
  Ref<Animator> _animator;
  bool _built = false;
};

}  // namespace hc
