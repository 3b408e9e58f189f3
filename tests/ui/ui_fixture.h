#pragma once
// A headless engine with the input, event and UI systems, a 1080x1920 screen (so one canvas
// unit is one pixel) and one canvas, stepped at a fixed frame time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/screen.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace hc {

// Writes every pointer event it gets, as "<name>.<Kind>", into a shared trace.
class PointerTrace : public Component, public IPointerReceiver {
 public:
  std::string label;
  std::vector<std::string>* trace = nullptr;
  PointerEventData last;

  void OnPointerDown(const PointerEventData& e) override { Note("Down", e); }
  void OnPointerUp(const PointerEventData& e) override { Note("Up", e); }
  void OnPointerClick(const PointerEventData& e) override { Note("Click", e); }
  void OnBeginDrag(const PointerEventData& e) override { Note("BeginDrag", e); }
  void OnDrag(const PointerEventData& e) override { Note("Drag", e); }
  void OnEndDrag(const PointerEventData& e) override { Note("EndDrag", e); }

 private:
  void Note(const char* kind, const PointerEventData& e) {
    last = e;
    if (trace) trace->push_back(label + "." + kind);
  }
};

class UiFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  UiFixture() {
    Screen::SetSize(1080, 1920);
    Screen::ResetSafeArea();
    events = &InstallUi(engine);
    GameObject* root = CreateUiObject("Canvas");
    canvas = root->AddComponent<Canvas>();
  }
  ~UiFixture() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

  // An image covering a rectangle given by its top-left corner and size in canvas units.
  Image* Box(const std::string& name, Transform* parent, glm::vec2 topLeft, glm::vec2 size) {
    GameObject* object = CreateUiObject(name, parent ? parent : canvas->transform());
    object->GetComponent<RectTransform>()->Place(glm::vec2(0.0f), topLeft, size);
    return object->AddComponent<Image>();
  }
  PointerTrace* Trace(GameObject* object, const std::string& label) {
    auto* t = object->AddComponent<PointerTrace>();
    t->label = label;
    t->trace = &trace;
    return t;
  }

  void Step(int frames = 1) { engine.StepFrames(frames, kDt); }
  void Down(glm::vec2 p) {
    Input::InjectPointerDown(p);
    Step();
  }
  void Move(glm::vec2 p) {
    Input::InjectPointerMove(p);
    Step();
  }
  void Up(glm::vec2 p) {
    Input::InjectPointerUp(p);
    Step();
  }
  void Tap(glm::vec2 p) {
    Down(p);
    Up(p);
  }

  Engine engine;
  EventSystem* events = nullptr;
  Canvas* canvas = nullptr;
  std::vector<std::string> trace;
};

}  // namespace hc
