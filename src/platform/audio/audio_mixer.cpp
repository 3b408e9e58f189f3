/*
 * Keeps volume groups in one flat list, master first, with parent links forming the tree, and
 * converts between decibels and linear gain. A parameter write finds its group by name and stores
 * the clamped level together with its gain; readers multiply the stored gains up the parent chain.
 * The mixer owns its groups, while groups hold their parent strongly and the mixer weakly, so no
 * ownership cycle forms.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/format.h"
#include "platform/core/log.h"

namespace hc {

float DecibelsToGain(float decibels) {
  if (!(decibels > kSilentDecibels)) return 0.0f;  // also NaN
  // -20 dB gives 0.1, 0 dB gives 1 and 20 dB gives 10.
  return std::pow(10.0f, decibels / 20.0f);
}

float GainToDecibels(float gain) {
  if (!(gain > 0.0f)) return kSilentDecibels;
  return std::max(20.0f * std::log10(gain), kSilentDecibels);
}

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent,
                                 std::string exposedParameter)
    : _name(std::move(name)), _parent(std::move(parent)), _exposedParameter(std::move(exposedParameter)) {}

// Multiplying gains adds decibels: two nested groups at -20 dB give 0.1 * 0.1 = 0.01, which is -40
// dB, and one silent ancestor makes the product 0.
float AudioMixerGroup::gain() const {
  float gain = _gain;
  for (const AudioMixerGroup* g = _parent.get(); g; g = g->_parent.get()) gain *= g->_gain;
  return gain;
}

AudioMixer::AudioMixer(std::string name) : _name(std::move(name)) {
  _groups.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr, ""));
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
  auto mixer = std::make_shared<AudioMixer>(std::move(name));
  // weak_from_this() is still empty inside the constructor, so the master gets its link only once
  // a shared_ptr owns the mixer.
  mixer->_groups.front()->_mixer = mixer;
  return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, std::string exposedParameter,
                                                      AudioMixerGroup* parent) {
  std::shared_ptr<AudioMixerGroup> parentRef = master();
  if (parent) {
    // The raw pointer is compared by address only; the new group then shares ownership through the
    // list's own shared_ptr.
    auto found = std::find_if(_groups.begin(), _groups.end(), [&](const auto& g) { return g.get() == parent; });
    if (found == _groups.end()) {
      Log::Error(Format("AudioMixer {0}: group {1} has a parent from another mixer; put under Master", _name, name));
    } else {
      parentRef = *found;
    }
  }
  if (!exposedParameter.empty() && FindParameter(exposedParameter)) {
    Log::Error(Format("AudioMixer {0}: parameter {1} is exposed twice", _name, exposedParameter));
    exposedParameter.clear();
  }
  auto group = std::make_shared<AudioMixerGroup>(std::move(name), std::move(parentRef), std::move(exposedParameter));
  group->_mixer = weak_from_this();
  _groups.push_back(group);
  return group;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(const std::string& subPath) const {
  std::vector<std::shared_ptr<AudioMixerGroup>> found;
  for (const auto& group : _groups)
    if (PathOf(*group).find(subPath) != std::string::npos) found.push_back(group);
  return found;
}

bool AudioMixer::SetFloat(const std::string& name, float decibels) {
  AudioMixerGroup* group = FindParameter(name);
  // std::clamp would let NaN through, as both of its comparisons are false, so it is refused here.
  if (!group || std::isnan(decibels)) return false;
  group->_attenuationDb = std::clamp(decibels, kMinDecibels, kMaxDecibels);
  group->_gain = DecibelsToGain(group->_attenuationDb);
  return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
  const AudioMixerGroup* group = FindParameter(name);
  if (!group) return false;
  value = group->_attenuationDb;
  return true;
}

bool AudioMixer::ClearFloat(const std::string& name) { return SetFloat(name, 0.0f); }

AudioMixerGroup* AudioMixer::FindParameter(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (const auto& group : _groups)
    if (group->_exposedParameter == name) return group.get();
  return nullptr;
}

std::string AudioMixer::PathOf(const AudioMixerGroup& group) const {
  std::string path = group.name();
  for (const AudioMixerGroup* g = group.parent(); g; g = g->parent()) path = g->name() + "/" + path;
  return path;
}

}  // namespace hc
