#pragma once
// Audio output devices that drive a VoiceMixer.
//   SdlAudioDevice   the sound card, through SDL's audio callback (float32 stereo 48 kHz); the
//                    callback thread calls VoiceMixer::Mix and nothing else.
//   NullAudioDevice  no sound card (CI, --headless, or SDL failed to open): the game loop calls
//                    Advance with each frame's time and the mixer runs on the main thread, so
//                    playback still starts, ends and loops. It hears nothing, so the mixer makes
//                    no clips (their lengths are enough) unless a test captures the samples.
// Only one device may drive a mixer, and it must be closed before the mixer is destroyed.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/voice_mixer.h"

namespace hc {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // "sdl:<driver>" or "null", for the log.
  virtual const char* name() const = 0;
  virtual bool isNull() const { return false; }
  // Lets time pass on a device without a clock of its own; a real device plays on its own time.
  virtual void Advance(float /*seconds*/) {}
};

class NullAudioDevice : public AudioDevice {
 public:
  static constexpr int kBlockFrames = 1024;

  explicit NullAudioDevice(VoiceMixer& mixer);
  const char* name() const override { return "null"; }
  bool isNull() const override { return true; }
  // Mixes seconds of output (fractions of a frame carry over to the next call).
  void Advance(float seconds) override;

  // Keeps every mixed frame (interleaved stereo) for tests to read; off by default. Capturing
  // makes the mixer synthesise the clips it plays.
  void SetCapture(bool capture);
  const std::vector<float>& captured() const { return _captured; }
  void ClearCapture() { _captured.clear(); }
  uint64_t framesMixed() const { return _framesMixed; }

 private:
  VoiceMixer& _mixer;
  std::vector<float> _block;
  std::vector<float> _captured;
  double _carry = 0;
  uint64_t _framesMixed = 0;
  bool _capture = false;
};

class SdlAudioDevice : public AudioDevice {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kBufferFrames = 512;  // about 10 ms at 48 kHz

  // Opens the default output device, or returns null (logged) when SDL cannot.
  static std::unique_ptr<SdlAudioDevice> Open(VoiceMixer& mixer);
  ~SdlAudioDevice() override;
  const char* name() const override { return _name.c_str(); }
  // Number of callbacks run so far (read from the main thread).
  uint64_t callbacks() const { return _callbacks.load(std::memory_order_relaxed); }

 private:
  SdlAudioDevice(VoiceMixer& mixer, uint32_t device, std::string name);
  static void Callback(void* user, uint8_t* stream, int bytes);

  VoiceMixer& _mixer;
  uint32_t _device;
  std::string _name;
  std::atomic<uint64_t> _callbacks{0};
};

// The device the game uses: the null device when headless, else SDL's, else (logged) the null one.
std::unique_ptr<AudioDevice> OpenAudioDevice(VoiceMixer& mixer, bool headless);

}  // namespace hc
