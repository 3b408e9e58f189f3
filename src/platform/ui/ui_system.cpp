#include "platform/ui/ui_system.h"

#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/show_hide_animator.h"

namespace hc {

namespace {

// One walk over a canvas, either drawing into a list or looking for the topmost hit.
struct Walk {
  UiDrawList* list = nullptr;  // drawing when set
  glm::vec2 point{0.0f};       // hit testing otherwise
  Graphic* hit = nullptr;
};

// What the groups and masks above an object leave to it.
struct Inherited {
  float alpha = 1.0f;
  bool blocks = true;
  bool takesInput = true;  // visible, interactable and not on its way out
  bool clipped = false;
  UiRect clip;
  float cullMargin = -1;  // screen pixels; culling under a mask when 0 or more
};

// Whether a rectangle grown by a margin reaches into another.
bool Reaches(const UiRect& r, float margin, const UiRect& into) {
  return r.x - margin < into.xMax() && r.xMax() + margin > into.x && r.y - margin < into.yMax() &&
         r.yMax() + margin > into.y;
}

void Visit(const Transform* t, const UiFrame& parentFrame, Inherited in, Walk& walk) {
  GameObject* object = t->gameObject();
  if (!object->activeInHierarchy()) return;

  if (auto* group = object->GetComponent<CanvasGroup>(); group && group->enabled()) {
    in.alpha = group->ignoreParentGroups ? group->alpha : in.alpha * group->alpha;
    in.blocks = group->ignoreParentGroups ? group->blocksRaycasts : in.blocks && group->blocksRaycasts;
    in.takesInput = (group->ignoreParentGroups || in.takesInput) && group->interactable;
  }
  // Invisible subtrees cost nothing to draw, and what the player cannot see cannot be touched.
  if (in.alpha <= 0.0f) return;
  if (!walk.list) {
    // A panel left under another one, or closing, must not take the taps meant for what is
    // shown: a group that is not interactable, or a show/hide animation on its way to hidden,
    // takes its whole subtree out of hit testing (the pointer reaches what lies below).
    if (auto* anim = object->GetComponent<ShowHideAnimator>();
        anim && anim->enabled() && !anim->GetBool(ShowHideAnimator::VISIBLE))
      in.takesInput = false;
    if (!in.takesInput) return;
  }

  UiFrame frame = parentFrame;
  RectTransform* rect = object->GetComponent<RectTransform>();
  if (Canvas* canvas = object->GetComponent<Canvas>()) {
    frame = canvas->rootFrame();
  } else if (rect) {
    frame = rect->FrameIn(parentFrame);
  }
  if (rect && in.cullMargin >= 0 && !Reaches(frame.screen(), in.cullMargin, in.clip)) return;

  if (rect) {
    for (const auto& component : object->components()) {
      auto* graphic = dynamic_cast<Graphic*>(component.get());
      if (!graphic || !graphic->isActiveAndEnabled()) continue;
      if (walk.list) {
        graphic->Draw(*walk.list, frame, in.alpha);
      } else if (graphic->raycastTarget && in.blocks && frame.screen().Contains(walk.point) &&
                 (!in.clipped || in.clip.Contains(walk.point))) {
        walk.hit = graphic;  // later in the walk is drawn later, so on top
      }
    }
  }

  RectMask* mask = rect ? object->GetComponent<RectMask>() : nullptr;
  bool masking = mask && mask->enabled();
  if (masking) {
    UiRect r = frame.screen();
    in.clip = in.clipped ? UiRect::Intersect(in.clip, r) : r;
    in.clipped = true;
    if (mask->cullMargin >= 0) in.cullMargin = mask->cullMargin * frame.scale.y;
    if (walk.list) walk.list->PushClip(r);
  }
  for (const Transform* child : t->children()) Visit(child, frame, in, walk);
  if (masking && walk.list) walk.list->PopClip();
}

// Canvases nested in another canvas are drawn by the walk of the outer one.
bool IsRootCanvas(const Canvas* canvas) {
  const Transform* parent = canvas->transform()->parent();
  return !parent || !parent->gameObject()->GetComponentInParent<Canvas>();
}

void WalkCanvases(Walk& walk) {
  for (const Canvas* canvas : Canvas::All()) {
    if (!IsRootCanvas(canvas)) continue;
    Visit(canvas->transform(), canvas->rootFrame(), Inherited{}, walk);
  }
}

}  // namespace

void BuildUiDrawList(UiDrawList& list) {
  Walk walk;
  walk.list = &list;
  WalkCanvases(walk);
}

Graphic* UiHitTest(glm::vec2 screenPoint) {
  Walk walk;
  walk.point = screenPoint;
  WalkCanvases(walk);
  return walk.hit;
}

GameObject* CreateUiObject(const std::string& name, Transform* parent) {
  GameObject* object = GameObject::Create(name, parent);
  object->AddComponent<RectTransform>();
  return object;
}

UiSystem::UiSystem() { SetCurrentUiDrawList(&_list); }

UiSystem::~UiSystem() {
  if (&CurrentUiDrawList() == &_list) SetCurrentUiDrawList(nullptr);
}

void UiSystem::Render() {
  _list.Clear();
  BuildUiDrawList(_list);
}

}  // namespace hc
