#pragma once
// The real-time mixer: a fixed pool of voices that play clips, mixed to interleaved float stereo.
//
// Two threads meet here. The main thread owns the control side: it acquires voices, sets their
// clip, volume, pitch, loop and output group, and plays, pauses and stops them. Every change
// becomes a command on a lock-free single-producer single-consumer queue. The audio thread (the
// device callback, or the main thread itself under the null device) calls Mix, which drains the
// queue and mixes; it never locks, waits or allocates. Each voice publishes its state and
// position in one atomic word, tagged with the sequence number of the last command it had seen,
// so the control side answers isPlaying and time from its own record until the audio thread has
// caught up, and from the published word afterwards.
//
// Clips are made on the main thread only (see AudioClip); the audio thread reads a clip's samples
// up to its rendered edge and plays silence past it, so a progressive clip plays while it is made.
//
// Clips are shared with the main thread: a clip replaced on a voice is kept alive by the control
// side until the audio thread has seen the command that replaced it, so the audio thread never
// frees (or reads freed) memory.

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/spsc_queue.h"

namespace hc {

// The master bus limiter. Many loud voices at once can sum past full scale, and a hard clip there
// is heard as a crackle. One gain for both channels (so the stereo picture holds) drops at once to
// what keeps every sample at or under the ceiling, and glides back to 1 over the release time.
// A signal that never passes the ceiling goes through untouched.
class PeakLimiter {
 public:
  static constexpr float kCeiling = 0.944f;        // about -0.5 dB of full scale
  static constexpr float kReleaseSeconds = 0.25f;  // back to within 1/e of full gain

  explicit PeakLimiter(int sampleRate);
  // Limits frames of interleaved stereo in place.
  void Process(float* stereo, int frames);
  float gain() const { return _gain; }

 private:
  float _gain = 1.0f;
  float _release;  // the share of the distance to 1 won back each frame
};

class VoiceMixer {
 public:
  using VoiceId = int;
  static constexpr VoiceId kNoVoice = -1;
  static constexpr int kMaxVoices = 512;       // the effects pool alone takes 225
  static constexpr int kQueueCapacity = 4096;  // commands in flight to the audio thread
  static constexpr int kChannels = 2;          // output is interleaved stereo
  static constexpr int kGainRampFrames = 128;  // volume changes glide over this, so they don't click
  static constexpr float kMinPitch = 0.0f;     // 0 holds the voice still; no reverse playback
  static constexpr float kMaxPitch = 16.0f;

  enum class State : uint8_t { Stopped, Playing, Paused };

  explicit VoiceMixer(int sampleRate = AudioClip::kDefaultFrequency);
  ~VoiceMixer();
  VoiceMixer(const VoiceMixer&) = delete;
  VoiceMixer& operator=(const VoiceMixer&) = delete;

  int sampleRate() const { return _sampleRate; }

  // --- control side (main thread) ---

  // A free voice, stopped, volume 1, pitch 1, no loop, no clip, no group; kNoVoice when all are
  // taken (logged once).
  VoiceId Acquire();
  // Stops the voice and returns it to the pool.
  void Release(VoiceId voice);
  int voicesInUse() const { return _voicesInUse; }

  // Setting a clip stops the voice (as a new clip starts from its beginning).
  void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip);
  const std::shared_ptr<const AudioClip>& clip(VoiceId voice) const;
  // Volume 0..1 (clamped), multiplied with the output group's gain.
  void SetVolume(VoiceId voice, float volume);
  // Playback speed and pitch together, by resampling: 2 plays an octave up in half the time.
  void SetPitch(VoiceId voice, float pitch);
  void SetLoop(VoiceId voice, bool loop);
  // The group whose gain scales the voice; null means full gain.
  void SetOutputGroup(VoiceId voice, std::shared_ptr<AudioMixerGroup> group);

  // Starts from the beginning; a voice that is stopped starts where SetTime put it.
  void Play(VoiceId voice);
  void Pause(VoiceId voice);
  // Continues a paused voice where it was paused.
  void UnPause(VoiceId voice);
  // Stops and rewinds to the beginning.
  void Stop(VoiceId voice);
  // Seeks, in seconds of the clip (clamped into the clip).
  void SetTime(VoiceId voice, float seconds);

  State state(VoiceId voice) const;
  bool isPlaying(VoiceId voice) const { return state(voice) == State::Playing; }
  // Playback position in seconds of the clip.
  float time(VoiceId voice) const;

  // Whether the output is heard, so clips must be made (on by default). Off, a voice plays a clip
  // of known length without making it: playing state, time, pitch and fades follow as before,
  // the samples read as silence. Turning it on makes the clips the voices hold.
  void SetSynthesis(bool on);
  bool synthesis() const { return _synthesis; }
  // Once a frame: renders each progressive clip a voice holds to leadSeconds of playback past
  // the voice's position, spending at most maxSeconds on a clip.
  void RenderAhead(float leadSeconds, double maxSeconds);

  // Once a frame (and before each mix of the null device): pushes changed group gains, sends
  // commands that did not fit the queue, and frees clips the audio thread no longer reads.
  void Sync();
  // Commands not yet taken by the audio thread (queued or waiting for room).
  size_t commandsInFlight() const { return _queue.size() + _overflow.size(); }

  // --- audio side (one thread at a time: the device callback or the null device) ---

  // Applies the queued commands, then writes frames of interleaved stereo into out.
  void Mix(float* out, int frames);

 private:
  enum class CommandType : uint8_t { SetClip, SetGain, SetPitch, SetLoop, Play, Pause, UnPause, Stop, Seek };
  struct Command {
    CommandType type = CommandType::Stop;
    int16_t voice = 0;
    uint32_t seq = 0;
    const AudioClip* clip = nullptr;
    double value = 0;  // gain, pitch, loop flag or frame, by type
  };

  // What the control side knows of a voice.
  struct Control {
    bool inUse = false;
    std::shared_ptr<const AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> group;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    float sentGain = 1;
    State state = State::Stopped;  // as of the last command
    double frame = 0;              // as of the last command
    uint32_t lastSeq = 0;
  };

  // What the audio thread plays.
  struct Render {
    const AudioClip* clip = nullptr;
    double position = 0;  // in clip frames
    double step = 1;      // clip frames per output frame
    float pitch = 1;
    float gain = 1;
    float targetGain = 1;
    float gainStep = 0;
    int rampLeft = 0;
    bool loop = false;
    State state = State::Stopped;
  };

  bool Valid(VoiceId voice) const;
  void Send(VoiceId voice, CommandType type, double value = 0, const AudioClip* clip = nullptr);
  void FlushOverflow();
  float GainOf(const Control& c) const;
  void PushGain(VoiceId voice);
  // Reads the published word when it is as new as the last command sent, else the control record.
  std::pair<State, double> Observe(VoiceId voice) const;

  void Apply(const Command& command);
  void MixVoice(Render& r, float* out, int frames);
  void Publish(int voice, uint32_t seq);

  static uint64_t Pack(uint32_t seq, State state, double frame);

  int _sampleRate;
  SpscQueue<Command> _queue;

  // control side
  std::vector<Control> _controls;
  std::vector<VoiceId> _free;
  std::vector<Command> _overflow;
  std::vector<std::pair<uint32_t, std::shared_ptr<const AudioClip>>> _retired;
  uint32_t _nextSeq = 0;
  int _voicesInUse = 0;
  bool _warnedFull = false;
  bool _synthesis = true;

  // audio side
  std::vector<Render> _renders;
  uint32_t _appliedSeq = 0;
  PeakLimiter _limiter;

  // shared
  std::unique_ptr<std::atomic<uint64_t>[]> _published;
  std::atomic<uint32_t> _processedSeq{0};
};

}  // namespace hc
