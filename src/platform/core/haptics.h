#pragma once
// Haptic pulses. On a phone the platform buzzes the device; here a connected game controller
// rumbles (through SDL), and without one a pulse does nothing (noted once in the log). Headless
// runs never touch a device. Strength and length of the two pulses are the platform's choice.
//
// Tests install a sink to see the pulses that would have been felt.

#include <functional>

namespace hc {

class Haptics {
 public:
  enum class Pulse { Light, Strong };
  using Sink = std::function<void(Pulse)>;

  static void Light();
  static void Strong();
  static void Trigger(Pulse pulse);

  // Replaces the device with a sink (an empty sink puts the device back).
  static void SetSink(Sink sink);
  // Closes the controller that was opened for rumble, if any.
  static void Shutdown();
};

// Collects every pulse triggered while it lives; puts the device back afterwards.
class HapticsCapture {
 public:
  HapticsCapture();
  ~HapticsCapture();
  HapticsCapture(const HapticsCapture&) = delete;
  HapticsCapture& operator=(const HapticsCapture&) = delete;

  int strong() const { return _strong; }
  int light() const { return _light; }
  int total() const { return _strong + _light; }
  void Clear() { _strong = _light = 0; }

 private:
  int _strong = 0;
  int _light = 0;
};

}  // namespace hc
