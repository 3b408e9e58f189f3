/*
 * Mixes a fixed set of voices into one stereo float stream, controlled from one thread and
 * rendered on another. Control calls update a per-voice record and send numbered commands through
 * a bounded queue, with an overflow list behind it. Mix drains the queue, applies the commands to
 * its own render state, adds up the playing voices and runs the limiter over the sum. State and
 * position come back as one atomic word per voice, tagged with a sequence number so that queries
 * can tell whether it is current. Sync has to run regularly: it sends gain changes, drains the
 * overflow and frees replaced clips.
 */
#include "platform/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/format.h"
#include "platform/core/log.h"

namespace hc {
namespace {

// A published word holds the sequence number in bits 32 to 63, the state in bits 30 and 31 and the
// whole frame in bits 0 to 29. State values must therefore fit in two bits.
constexpr uint64_t kFrameBits = 30;
constexpr uint64_t kFrameMask = (uint64_t{1} << kFrameBits) - 1;

// Sequence numbers wrap; "seen" compares them as a distance on the circle.
bool Seen(uint32_t seen, uint32_t seq) { return static_cast<int32_t>(seen - seq) >= 0; }

}  // namespace

VoiceMixer::VoiceMixer(int sampleRate)
    : _sampleRate(std::max(sampleRate, 1)),
      _queue(kQueueCapacity),
      _controls(kMaxVoices),
      _renders(kMaxVoices),
      _limiter(_sampleRate),
      _published(new std::atomic<uint64_t>[kMaxVoices]) {
  _free.reserve(kMaxVoices);
  // Pushed in descending order, so that pop_back hands out voice 0 first.
  for (VoiceId v = kMaxVoices - 1; v >= 0; --v) _free.push_back(v);
  for (int v = 0; v < kMaxVoices; ++v) _published[static_cast<size_t>(v)].store(Pack(0, State::Stopped, 0));
  _overflow.reserve(256);
}

VoiceMixer::~VoiceMixer() = default;

uint64_t VoiceMixer::Pack(uint32_t seq, State state, double frame) {
  // The fraction is dropped and the frame saturates at 1073741823, so a huge position cannot spill
  // into the state bits.
  const uint64_t f = frame <= 0 ? 0 : std::min(static_cast<uint64_t>(frame), kFrameMask);
  return (uint64_t{seq} << 32) | (uint64_t{static_cast<uint8_t>(state)} << kFrameBits) | f;
}

bool VoiceMixer::Valid(VoiceId voice) const {
  return voice >= 0 && voice < kMaxVoices && _controls[static_cast<size_t>(voice)].inUse;
}

// --- control side ----------------------------------------------------------------------------

VoiceMixer::VoiceId VoiceMixer::Acquire() {
  if (_free.empty()) {
    // Logged once per mixer, since the flag stays set after the first failure.
    if (!_warnedFull) Log::Error(Format("VoiceMixer: all {0} voices are in use; a source stays silent", kMaxVoices));
    _warnedFull = true;
    return kNoVoice;
  }
  const VoiceId voice = _free.back();
  _free.pop_back();
  _controls[static_cast<size_t>(voice)].inUse = true;
  ++_voicesInUse;
  return voice;
}

void VoiceMixer::Release(VoiceId voice) {
  if (!Valid(voice)) return;
  Control& c = _controls[static_cast<size_t>(voice)];
  // Put the audio side back to a fresh voice, so the next owner starts clean.
  SetClip(voice, nullptr);
  // The setters send nothing when the value is unchanged, so a voice already at its defaults adds
  // no commands here.
  SetLoop(voice, false);
  SetPitch(voice, 1);
  c.group.reset();
  SetVolume(voice, 1);
  // Cleared after the resets, because each setter ignores a voice that is not in use.
  c.inUse = false;
  _free.push_back(voice);
  --_voicesInUse;
}

void VoiceMixer::Send(VoiceId voice, CommandType type, double value, const AudioClip* clip) {
  // Callers that change the state or frame must write them after Send, which overwrites both with
  // the observed values.
  Control& c = _controls[static_cast<size_t>(voice)];
  // Keep the record current: once this command is in flight, queries read the record.
  const auto [state, frame] = Observe(voice);
  c.state = state;
  c.frame = frame;
  const Command command{type, static_cast<int16_t>(voice), ++_nextSeq, clip, value};
  c.lastSeq = command.seq;
  // Once anything waits in the overflow, later commands must queue behind it even if the ring has
  // room again; otherwise a Stop could overtake an earlier Play.
  if (!_overflow.empty() || !_queue.TryPush(command)) _overflow.push_back(command);
}

void VoiceMixer::FlushOverflow() {
  size_t sent = 0;
  while (sent < _overflow.size() && _queue.TryPush(_overflow[sent])) ++sent;
  _overflow.erase(_overflow.begin(), _overflow.begin() + static_cast<std::ptrdiff_t>(sent));
}

void VoiceMixer::SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
  if (!Valid(voice)) return;
  Control& c = _controls[static_cast<size_t>(voice)];
  if (c.clip == clip) return;
  // A deferred clip is made here, on the main thread, before the audio thread can see it; a
  // progressive one starts rendering. Unheard, a clip with a known length is not made at all.
  if (clip) {
    if (_synthesis)
      clip->PrepareToPlay();
    else if (!clip->hasShape())
      clip->Prepare();
  }
  Send(voice, CommandType::SetClip, 0, clip.get());
  // The audio side holds a bare pointer, so the old clip must outlive the switch. lastSeq is now
  // the number of the SetClip just sent: if that is 12, the old clip is kept until command 12 has
  // been applied.
  if (c.clip) _retired.emplace_back(c.lastSeq, std::move(c.clip));
  c.clip = std::move(clip);
  c.state = State::Stopped;
  c.frame = 0;
}

const std::shared_ptr<const AudioClip>& VoiceMixer::clip(VoiceId voice) const {
  // The function returns a reference, so an invalid voice needs a lasting empty pointer to refer
  // to.
  static const std::shared_ptr<const AudioClip> kNone;
  return Valid(voice) ? _controls[static_cast<size_t>(voice)].clip : kNone;
}

float VoiceMixer::GainOf(const Control& c) const { return c.volume * (c.group ? c.group->gain() : 1.0f); }

void VoiceMixer::PushGain(VoiceId voice) {
  Control& c = _controls[static_cast<size_t>(voice)];
  const float gain = GainOf(c);
  // This comparison lets Sync call here for every voice in use without flooding the queue.
  if (gain == c.sentGain) return;
  c.sentGain = gain;
  Send(voice, CommandType::SetGain, gain);
}

void VoiceMixer::SetVolume(VoiceId voice, float volume) {
  if (!Valid(voice)) return;
  // std::clamp would pass a NaN through, and a NaN never equals sentGain, so every Sync would send
  // another command.
  _controls[static_cast<size_t>(voice)].volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  PushGain(voice);
}

void VoiceMixer::SetPitch(VoiceId voice, float pitch) {
  if (!Valid(voice)) return;
  Control& c = _controls[static_cast<size_t>(voice)];
  pitch = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
  if (pitch == c.pitch) return;
  c.pitch = pitch;
  Send(voice, CommandType::SetPitch, pitch);
}

void VoiceMixer::SetLoop(VoiceId voice, bool loop) {
  if (!Valid(voice)) return;
  Control& c = _controls[static_cast<size_t>(voice)];
  if (loop == c.loop) return;
  c.loop = loop;
  Send(voice, CommandType::SetLoop, loop ? 1 : 0);
}

void VoiceMixer::SetOutputGroup(VoiceId voice, std::shared_ptr<AudioMixerGroup> group) {
  if (!Valid(voice)) return;
  _controls[static_cast<size_t>(voice)].group = std::move(group);
  PushGain(voice);
}

void VoiceMixer::Play(VoiceId voice) {
  if (!Valid(voice)) return;
  Control& c = _controls[static_cast<size_t>(voice)];
  if (!c.clip) return;
  PushGain(voice);  // the group may have changed since the last sync
  const auto [state, frame] = Observe(voice);
  // A stopped voice starts from its recorded frame, so SetTime before Play takes effect: 2 seconds
  // into a 48000 Hz clip starts at frame 96000. A playing or paused voice restarts from 0.
  const double start = state == State::Stopped ? frame : 0.0;
  Send(voice, CommandType::Play, start);
  c.state = State::Playing;
  c.frame = start;
}

void VoiceMixer::Pause(VoiceId voice) {
  if (!Valid(voice) || state(voice) != State::Playing) return;
  Send(voice, CommandType::Pause);
  _controls[static_cast<size_t>(voice)].state = State::Paused;
}

void VoiceMixer::UnPause(VoiceId voice) {
  if (!Valid(voice) || state(voice) != State::Paused) return;
  Send(voice, CommandType::UnPause);
  _controls[static_cast<size_t>(voice)].state = State::Playing;
}

void VoiceMixer::Stop(VoiceId voice) {
  if (!Valid(voice)) return;
  // Sent even when the voice is already stopped, since a seek may have left it at a frame other
  // than 0.
  Send(voice, CommandType::Stop);
  Control& c = _controls[static_cast<size_t>(voice)];
  c.state = State::Stopped;
  c.frame = 0;
}

void VoiceMixer::SetTime(VoiceId voice, float seconds) {
  if (!Valid(voice)) return;
  Control& c = _controls[static_cast<size_t>(voice)];
  // With no samples the upper bound below would be -1, under the lower bound, which std::clamp
  // does not allow.
  if (!c.clip || c.clip->samples() == 0 || std::isnan(seconds)) return;
  const double frame =
      std::clamp(static_cast<double>(seconds) * c.clip->frequency(), 0.0, static_cast<double>(c.clip->samples() - 1));
  // The frame is limited to the clip's last one: 5 seconds into 96000 samples at 48000 Hz gives
  // 95999, not 240000.
  Send(voice, CommandType::Seek, frame);
  c.frame = frame;
}

std::pair<VoiceMixer::State, double> VoiceMixer::Observe(VoiceId voice) const {
  const Control& c = _controls[static_cast<size_t>(voice)];
  // One load yields sequence, state and frame from the same moment. If lastSeq is 8 and the word
  // carries 7, a command is still on its way and the record answers; from 8 on, the word does.
  const uint64_t word = _published[static_cast<size_t>(voice)].load(std::memory_order_acquire);
  if (!Seen(static_cast<uint32_t>(word >> 32), c.lastSeq)) return {c.state, c.frame};
  return {static_cast<State>((word >> kFrameBits) & 3), static_cast<double>(word & kFrameMask)};
}

VoiceMixer::State VoiceMixer::state(VoiceId voice) const {
  return Valid(voice) ? Observe(voice).first : State::Stopped;
}

float VoiceMixer::time(VoiceId voice) const {
  if (!Valid(voice)) return 0;
  const Control& c = _controls[static_cast<size_t>(voice)];
  if (!c.clip) return 0;
  return static_cast<float>(Observe(voice).second / c.clip->frequency());
}

void VoiceMixer::SetSynthesis(bool on) {
  if (on == _synthesis) return;
  _synthesis = on;
  // Clips assigned while synthesis was off have not been through PrepareToPlay, so switching on
  // catches up on them.
  if (!on) return;
  for (const Control& c : _controls)
    if (c.inUse && c.clip) c.clip->PrepareToPlay();
}

void VoiceMixer::RenderAhead(float leadSeconds, double maxSeconds) {
  if (!_synthesis) return;
  for (VoiceId v = 0; v < kMaxVoices; ++v) {
    const Control& c = _controls[static_cast<size_t>(v)];
    if (!c.inUse || !c.clip || !c.clip->isProgressive() || c.clip->isReady()) continue;
    // The voice reads pitch times the clip's rate in clip frames a second.
    const double ahead = static_cast<double>(leadSeconds) * std::max(c.pitch, 1.0f) * c.clip->frequency();
    c.clip->RenderUntil(static_cast<int>(std::min(Observe(v).second + ahead, 2e9)), maxSeconds);
  }
}

void VoiceMixer::Sync() {
  // Group gains can change without a call on the voice, so they are compared again here.
  for (VoiceId v = 0; v < kMaxVoices; ++v)
    if (_controls[static_cast<size_t>(v)].inUse) PushGain(v);
  FlushOverflow();
  // The acquire pairs with the release in Mix: a clip is dropped only after the audio side has
  // applied the command that replaced it. The reference is released here, not on the audio thread.
  const uint32_t processed = _processedSeq.load(std::memory_order_acquire);
  std::erase_if(_retired, [&](const auto& entry) { return Seen(processed, entry.first); });
}

// --- audio side ------------------------------------------------------------------------------

void VoiceMixer::Publish(int voice, uint32_t seq) {
  const Render& r = _renders[static_cast<size_t>(voice)];
  _published[static_cast<size_t>(voice)].store(Pack(seq, r.state, r.position), std::memory_order_release);
}

void VoiceMixer::Apply(const Command& command) {
  Render& r = _renders[static_cast<size_t>(command.voice)];
  const auto updateStep = [&] {
    // Clip frames per output frame: a 44100 Hz clip at pitch 2 on a 48000 Hz output steps 1.8375.
    // It depends on clip and pitch, so both commands recompute it.
    r.step = r.clip ? static_cast<double>(r.pitch) * r.clip->frequency() / _sampleRate : 1.0;
  };
  switch (command.type) {
    case CommandType::SetClip:
      r.clip = command.clip;
      r.state = State::Stopped;
      r.position = 0;
      updateStep();
      break;
    case CommandType::SetGain:
      r.targetGain = static_cast<float>(command.value);
      // A sounding voice glides from its present gain, even in the middle of an earlier glide, to
      // avoid a click. A silent one can jump.
      if (r.state == State::Playing) {
        r.rampLeft = kGainRampFrames;
        r.gainStep = (r.targetGain - r.gain) / kGainRampFrames;
      } else {
        r.gain = r.targetGain;
        r.rampLeft = 0;
      }
      break;
    case CommandType::SetPitch:
      r.pitch = static_cast<float>(command.value);
      updateStep();
      break;
    case CommandType::SetLoop:
      r.loop = command.value != 0;
      break;
    case CommandType::Play:
      r.state = r.clip ? State::Playing : State::Stopped;
      r.position = command.value;
      r.gain = r.targetGain;  // a start is not a change of volume: no glide in
      r.rampLeft = 0;
      break;
    case CommandType::Pause:
      // Checked again here, because the voice may have reached its end after the control side saw
      // it playing.
      if (r.state == State::Playing) r.state = State::Paused;
      break;
    case CommandType::UnPause:
      if (r.state == State::Paused) r.state = State::Playing;
      break;
    case CommandType::Stop:
      r.state = State::Stopped;
      r.position = 0;
      break;
    case CommandType::Seek:
      r.position = r.clip ? std::clamp(command.value, 0.0, static_cast<double>(r.clip->samples())) : 0.0;
      break;
  }
  // Voices that are not playing are not published by Mix, so this is what acknowledges their
  // commands.
  Publish(command.voice, command.seq);
}

void VoiceMixer::Mix(float* out, int frames) {
  Command command;
  bool applied = false;
  while (_queue.TryPop(command)) {
    Apply(command);
    _appliedSeq = command.seq;
    applied = true;
  }
  // Stored after the whole batch is applied, as Sync frees clips on the strength of this number.
  if (applied) _processedSeq.store(_appliedSeq, std::memory_order_release);

  std::fill(out, out + static_cast<ptrdiff_t>(frames) * kChannels, 0.0f);
  for (int v = 0; v < kMaxVoices; ++v) {
    Render& r = _renders[static_cast<size_t>(v)];
    if (r.state != State::Playing) continue;
    MixVoice(r, out, frames);
    // The queue is drained in order, so the newest applied number also covers this voice's own
    // last command.
    Publish(v, _appliedSeq);
  }
  _limiter.Process(out, frames);
}

// --- master limiter --------------------------------------------------------------------------

PeakLimiter::PeakLimiter(int sampleRate)
    : _release(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(sampleRate, 1))))) {}

void PeakLimiter::Process(float* stereo, int frames) {
  static_assert(VoiceMixer::kChannels == 2, "the limiter reads frames of two samples");
  for (int i = 0; i < frames; ++i) {
    float* frame = stereo + static_cast<ptrdiff_t>(i) * VoiceMixer::kChannels;
    // Both channels share one gain, taken from the louder, so the stereo balance holds.
    const float peak = std::max(std::abs(frame[0]), std::abs(frame[1]));
    // Each frame closes a fixed share of the gap to 1; after kReleaseSeconds about 37% of it is
    // left. The gain carries over between blocks.
    if (_gain < 1.0f) {
      _gain += (1.0f - _gain) * _release;
      // The last tenth of a percent (under 0.01 dB) is let go in one step, so the gain does
      // come back to exactly 1 instead of nearing it for ever.
      if (_gain > 0.999f) _gain = 1.0f;
    }
    // Attack at once: no frame ever passes the ceiling.
    if (std::isfinite(peak) && peak * _gain > kCeiling) _gain = kCeiling / peak;
    if (_gain < 1.0f) {
      // Clamped as well: ceiling / peak * peak may round a hair above the ceiling.
      frame[0] = std::clamp(frame[0] * _gain, -kCeiling, kCeiling);
      frame[1] = std::clamp(frame[1] * _gain, -kCeiling, kCeiling);
    }
    // A voice gone wrong (a NaN) must not reach the device as noise at full scale.
    if (!std::isfinite(frame[0]) || !std::isfinite(frame[1])) {
      // Both channels go silent, even if just one is bad.
      frame[0] = 0.0f;
      frame[1] = 0.0f;
    }
  }
}

void VoiceMixer::MixVoice(Render& r, float* out, int frames) {
  const float* data = r.clip->renderedData();
  const int length = r.clip->samples();
  // Frames past the rendered edge of a progressive clip (or of a clip nobody made, on a device
  // that hears nothing) play as silence; the position moves on all the same.
  const int ready = data ? std::min(r.clip->renderedFrames(), length) : 0;
  const bool stereo = r.clip->channels() == 2;
  const double end = length;
  double position = r.position;
  float gain = r.gain;
  for (int i = 0; i < frames; ++i) {
    if (position >= end) {
      // An empty clip stops even when looping, since fmod by 0 would give NaN.
      if (!r.loop || length == 0) {
        r.state = State::Stopped;
        position = 0;
        break;
      }
      // Keeps the overshoot, so loops stay in time: position 1000.5 in a clip of 1000 frames
      // becomes 0.5.
      position = std::fmod(position, end);
    }
    if (r.rampLeft > 0) {
      gain += r.gainStep;
      // Landing on the target itself removes the rounding error of the added steps.
      if (--r.rampLeft == 0) gain = r.targetGain;
    }
    const double at = position;
    // Advanced before the skip below, so unrendered frames still take up time.
    position += r.step;
    const int i0 = static_cast<int>(at);
    if (i0 >= ready) continue;
    const float t = static_cast<float>(at - i0);
    // The frame after the last is the first one when looping, silence otherwise (and past the
    // rendered edge).
    int i1 = i0 + 1 < length ? i0 + 1 : (r.loop ? 0 : -1);
    if (i1 >= ready) i1 = -1;
    float left;
    float right;
    if (stereo) {
      const float l0 = data[2 * i0], r0 = data[2 * i0 + 1];
      const float l1 = i1 >= 0 ? data[2 * i1] : 0.0f, r1 = i1 >= 0 ? data[2 * i1 + 1] : 0.0f;
      left = l0 + (l1 - l0) * t;
      right = r0 + (r1 - r0) * t;
    } else {
      const float s0 = data[i0];
      const float s1 = i1 >= 0 ? data[i1] : 0.0f;
      // Linear interpolation: samples 0.2 and 0.6 at t 0.25 give 0.3.
      left = right = s0 + (s1 - s0) * t;
    }
    // Added rather than assigned, because the voices share the buffer Mix cleared.
    out[2 * i] += left * gain;
    out[2 * i + 1] += right * gain;
  }
  // A voice that stopped inside the loop is skipped here, as its position is already back at 0.
  if (r.state == State::Playing && position >= end) {
    // Ended exactly on the block's last frame: report it now rather than a block late.
    if (r.loop && length > 0) {
      position = std::fmod(position, end);
    } else {
      r.state = State::Stopped;
      position = 0;
    }
  }
  r.position = position;
  r.gain = gain;
}

}  // namespace hc
