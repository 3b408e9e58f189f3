/*
 * Keeps one settings record in memory, loaded from the preferences store on first access and
 * written back as JSON, and passes its switches to the audio mixers, the vibration and the label
 * size through hooks. Loading is all or nothing: one member of the wrong kind rejects the stored
 * record, which is set aside and replaced by saved defaults. The Finish methods save by
 * themselves; code that assigns a field directly has to call Save, and SettingsLoader::Apply if
 * the change should take effect at once.
 */
#include "levels/settings.h"

#include <algorithm>
#include <optional>
#include <type_traits>

#include "levels/stored_record.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"

namespace hc {

namespace {

// Empty means not loaded yet, which is what makes Instance read the store.
std::optional<Settings>& Held() {
  static std::optional<Settings> held;
  return held;
}

// Reads one member when present; a member of the wrong kind fails the whole record.
template <typename T>
bool Member(const Json& json, const char* name, T& out, std::string& reason) {
  auto it = json.find(name);
  // Absence counts as success and leaves out untouched, so the caller's default stands.
  if (it == json.end()) return true;
  // Numbers are taken only when they are whole numbers of the field's range.
  if constexpr (std::is_same_v<T, int32_t>) {
    return StoredRecord::IntMember(json, name, out, reason);
  } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
    return StoredRecord::IntList(*it, name, out, reason);
  }
  // The JSON library throws on a kind mismatch; catching it here turns a bad member into an
  // ordinary failure with its name in reason.
  try {
    out = it->get<T>();
    return true;
  } catch (const Json::exception&) {
    reason = Format("member \"{0}\" has the wrong kind", name);
    return false;
  }
}

// Callers pass the list's real size rather than TOOL_COUNT, because a loaded list may be longer
// than that.
bool IsToolIndex(Tools type, size_t count) {
  const int i = static_cast<int>(type);
  return i >= 0 && static_cast<size_t>(i) < count;
}

}  // namespace

// The names here must match those in FromJson, since a member missing there is silently read as
// its default. useJoysticksThisRun is left out, so a forced control scheme never reaches the
// store.
Json Settings::ToJson() const {
  Json j;
  j["audio"] = audio;
  j["music"] = music;
  j["vibration"] = vibration;
  j["rated"] = rated;
  j["showTutorial"] = showTutorial;
  j["activeIndex"] = activeIndex;
  j["enabledSkins"] = enabledSkins;
  j["enabledSkinTypes"] = enabledSkinTypes;
  j["didReadTermsOfCervice"] = didReadTermsOfCervice;
  j["useJoysticks"] = useJoysticks;
  j["useLookAtTarget"] = useLookAtTarget;
  // Stored as a number, so renumbering Abilities would change what existing records mean.
  j["LastSelectedAbility"] = static_cast<int32_t>(LastSelectedAbility);
  j["toolsTutorialsFinishedValues"] = toolsTutorialsFinishedValues;
  j["finishedIndices"] = finishedIndices;
  j["musicInPlay"] = musicInPlay;
  j["textSize"] = textSize;
  j["reducedMotion"] = reducedMotion;
  j["window"] = window;
  j["fullscreen"] = fullscreen;
  return j;
}

// Fills out only on success. The text size is snapped at about the midpoints between the offered
// sizes: 112 reads as 100, 113 as 125, 137 as 125 and 138 as 150.
bool Settings::FromJson(const Json& json, Settings& out, std::string& reason) {
  if (!json.is_object()) {
    reason = "not a JSON object";
    return false;
  }
  Settings s;
  // Read through a plain integer so that Member applies its whole-number and range checks; it
  // starts from the default, which an absent member keeps.
  int32_t ability = static_cast<int32_t>(s.LastSelectedAbility);
  // The chain stops at the first member that fails, so reason describes that one.
  const bool ok = Member(json, "audio", s.audio, reason) && Member(json, "music", s.music, reason) &&
                  Member(json, "vibration", s.vibration, reason) && Member(json, "rated", s.rated, reason) &&
                  Member(json, "showTutorial", s.showTutorial, reason) &&
                  Member(json, "activeIndex", s.activeIndex, reason) &&
                  Member(json, "enabledSkins", s.enabledSkins, reason) &&
                  Member(json, "enabledSkinTypes", s.enabledSkinTypes, reason) &&
                  Member(json, "didReadTermsOfCervice", s.didReadTermsOfCervice, reason) &&
                  Member(json, "useJoysticks", s.useJoysticks, reason) &&
                  Member(json, "useLookAtTarget", s.useLookAtTarget, reason) &&
                  Member(json, "LastSelectedAbility", ability, reason) &&
                  Member(json, "toolsTutorialsFinishedValues", s.toolsTutorialsFinishedValues, reason) &&
                  Member(json, "finishedIndices", s.finishedIndices, reason) &&
                  Member(json, "musicInPlay", s.musicInPlay, reason) && Member(json, "textSize", s.textSize, reason) &&
                  Member(json, "reducedMotion", s.reducedMotion, reason) && Member(json, "window", s.window, reason) &&
                  Member(json, "fullscreen", s.fullscreen, reason);
  if (!ok) return false;
  // A size the panel does not offer reads as the nearest one it does.
  s.textSize = s.textSize >= 138 ? 150 : s.textSize >= 113 ? 125 : 100;
  s.LastSelectedAbility = static_cast<Abilities>(ability);
  // A shorter list (written before a tool was added) reads the missing tools as not yet seen.
  if (s.toolsTutorialsFinishedValues.size() < static_cast<size_t>(TOOL_COUNT))
    s.toolsTutorialsFinishedValues.resize(static_cast<size_t>(TOOL_COUNT), false);
  out = std::move(s);
  return true;
}

Settings& Settings::Instance() {
  std::optional<Settings>& held = Held();
  if (held) return *held;
  if (Prefs::HasKey(FILE_NAME)) {
    // A key holding no text reads as an empty record, which keeps every default.
    const std::string text = Prefs::GetString(FILE_NAME, "");
    std::string reason;
    // The size limit makes an oversized record fail like a malformed one, with the cause in
    // reason.
    std::optional<Json> json = ParseJson(text.empty() ? "{}" : text, &reason, MAX_RECORD_BYTES);
    Settings loaded;
    // Absent members keep their defaults (enabledSkins among them).
    if (json && FromJson(*json, loaded, reason)) {
      held = std::move(loaded);
      return *held;
    }
    // Reached for text that does not parse as well as for a member of the wrong kind. The defaults
    // below are then saved under the same key.
    StoredRecord::SetAside(FILE_NAME, reason);
  }
  held = Settings{};
  held->Save();
  return *held;
}

// Destroys the record without saving it. References obtained from Instance earlier dangle after
// this and must be fetched again.
void Settings::Unload() { Held().reset(); }

// The store is checked first because Instance would otherwise try to read it, and perhaps save
// defaults, before it is open.
bool ReducedMotion() { return Prefs::IsOpen() && Settings::Instance().reducedMotion; }

void Settings::Save() const { StoredRecord::Write(FILE_NAME, ToJson()); }

void Settings::FinishTutorial(int tutorialId) {
  // Each id is added once, however often its tutorial is finished.
  if (!DidFinishTutorial(tutorialId)) finishedIndices.push_back(tutorialId);
  Save();
}

bool Settings::DidFinishTutorial(int tutorialId) const {
  return std::find(finishedIndices.begin(), finishedIndices.end(), tutorialId) != finishedIndices.end();
}

void Settings::FinishToolTutorial(Tools type) {
  if (!IsToolIndex(type, toolsTutorialsFinishedValues.size())) {
    Log::Error(
        Format("FinishToolTutorial: tool {0} is outside the {1} tools", type, toolsTutorialsFinishedValues.size()));
    return;
  }
  toolsTutorialsFinishedValues[static_cast<size_t>(type)] = true;
  Save();
}

bool Settings::DidFinishToolTutorial(Tools type) const {
  if (!IsToolIndex(type, toolsTutorialsFinishedValues.size())) {
    Log::Error(
        Format("DidFinishToolTutorial: tool {0} is outside the {1} tools", type, toolsTutorialsFinishedValues.size()));
    return false;
  }
  return toolsTutorialsFinishedValues[static_cast<size_t>(type)];
}

// ---------------------------------------------------------------------------------------------
// SettingsLoader

namespace {

void SetAttenuation(const std::function<std::shared_ptr<AudioMixer>()>& hook, const char* parameter, bool on) {
  // The hook is asked on each call, so a mixer that did not exist at the first Apply is picked up
  // by a later one.
  std::shared_ptr<AudioMixer> mixer = hook ? hook() : nullptr;
  if (!mixer) {
    Log::Warning(Format("SettingsLoader: no mixer for \"{0}\" yet; left as it is", parameter));
    return;
  }
  if (!mixer->SetFloat(parameter, on ? SettingsLoader::ON_DECIBELS : SettingsLoader::OFF_DECIBELS))
    Log::Warning(Format("SettingsLoader: mixer \"{0}\" has no parameter \"{1}\"", mixer->name(), parameter));
}

}  // namespace

void SettingsLoader::Start() { Apply(Settings::Instance()); }

// Neither reads nor saves the record, so it can be called again after any change. Each hook is
// optional and a missing one does not stop the others.
void SettingsLoader::Apply(const Settings& settings) {
  SetAttenuation(SettingsAudio::sfxMixer, SFX_PARAMETER, settings.audio);
  SetAttenuation(SettingsAudio::musicMixer, MUSIC_PARAMETER, settings.music);
  // Set before the hook runs and even when there is none, so the flag is already current for
  // whoever reads it.
  SettingsAudio::vibrationEnabled = settings.vibration;
  if (SettingsAudio::setVibration) SettingsAudio::setVibration(settings.vibration);
  if (SettingsScreen::setTextSize) SettingsScreen::setTextSize(settings.textSize);
}

}  // namespace hc
