#pragma once
// Mixer assets: an AudioMixer is a tree of AudioMixerGroups under a master group. A group may
// expose its attenuation as a named parameter in decibels ("SfxAttenuation", "MusicAttenuation");
// 0 dB is full volume and -80 dB or less is silent (the game writes -100 for mute). The gain of a
// group is the product of the attenuations on its path from the master group.
//
// These objects live on the main thread only. Voices read a group's gain when the voice mixer
// syncs (once a frame), never from the audio thread.

#include <memory>
#include <string>
#include <vector>

namespace hc {

class AudioMixer;

// Linear gain of a level in decibels: 10^(dB/20), and exactly 0 at or below kSilentDecibels.
float DecibelsToGain(float decibels);
// The level in decibels of a linear gain, kSilentDecibels for 0 or less.
float GainToDecibels(float gain);
constexpr float kSilentDecibels = -80.0f;
// Mixer parameters are kept within this range (as the game writes -100 for mute, that is kept).
constexpr float kMinDecibels = -100.0f;
constexpr float kMaxDecibels = 20.0f;

class AudioMixerGroup {
 public:
  AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent, std::string exposedParameter);

  const std::string& name() const { return _name; }
  AudioMixerGroup* parent() const { return _parent.get(); }
  // The mixer this group belongs to; empty once the mixer is gone.
  std::shared_ptr<AudioMixer> audioMixer() const { return _mixer.lock(); }
  // Name of the parameter that sets this group's attenuation, or empty.
  const std::string& exposedParameter() const { return _exposedParameter; }
  float attenuation() const { return _attenuationDb; }
  // Linear gain of this group and every group above it.
  float gain() const;

 private:
  friend class AudioMixer;
  std::string _name;
  std::shared_ptr<AudioMixerGroup> _parent;  // keeps the path to the master alive
  std::weak_ptr<AudioMixer> _mixer;
  std::string _exposedParameter;
  float _attenuationDb = 0.0f;
  float _gain = 1.0f;  // DecibelsToGain(_attenuationDb), kept with it
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
 public:
  // A mixer with its master group named "Master".
  static std::shared_ptr<AudioMixer> Create(std::string name);

  const std::string& name() const { return _name; }
  const std::shared_ptr<AudioMixerGroup>& master() const { return _groups.front(); }
  // Adds a group under parent (the master when null). A non-empty exposedParameter names the
  // decibel parameter of its attenuation; names must be unique in the mixer (a repeated one is
  // refused with an error and the group gets no parameter).
  std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, std::string exposedParameter = "",
                                            AudioMixerGroup* parent = nullptr);
  // Groups whose path ("Master/Sfx") contains subPath, in the order they were added.
  std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(const std::string& subPath) const;

  // Sets an exposed parameter in decibels (clamped to kMinDecibels..kMaxDecibels); false for an
  // unknown name or a value that is not a number.
  bool SetFloat(const std::string& name, float decibels);
  // Reads an exposed parameter; false (and value untouched) for an unknown name.
  bool GetFloat(const std::string& name, float& value) const;
  // Puts an exposed parameter back to 0 dB.
  bool ClearFloat(const std::string& name);

  explicit AudioMixer(std::string name);

 private:
  AudioMixerGroup* FindParameter(const std::string& name) const;
  std::string PathOf(const AudioMixerGroup& group) const;

  std::string _name;
  std::vector<std::shared_ptr<AudioMixerGroup>> _groups;  // master first
};

}  // namespace hc
