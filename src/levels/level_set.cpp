/*
 * Builds a LevelSet from JSON text and writes one back, keeps the two sets in play, and answers
 * lookups by index, team, tool and type. LoadFile goes through FromText to FromJson and parses
 * each listed level at once; LoadIndex calls FromJson directly, which then stores null for each
 * level file found, and GetLevel fills that entry on first request. Problems travel as LevelError
 * values whose empty reason means success, and AddError logs and stores them in the set. levels
 * and levelFiles are parallel lists while loading, so an index means the same level in both.
 */
#include "levels/level_set.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "levels/json_fields.h"
#include "platform/core/format.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/program_paths.h"

namespace hc {
namespace {

using Json = nlohmann::ordered_json;

// Gives the JSON type name and the value itself for an error message. A dump over 40 bytes is cut
// to 37 plus three dots, so a huge array cannot flood the log.
std::string Describe(const Json& v) {
  std::string text = v.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return std::string(v.type_name()) + " " + text;
}

// Names one array element as error messages show it: "skins" and 2 give "skins[2]".
std::string Indexed(std::string_view field, size_t i) { return std::string(field) + "[" + std::to_string(i) + "]"; }

// A string member; absent keeps out as it is.
void String(JsonFields& in, const Json& object, std::string_view name, std::string& out) {
  // object must be the same record that in was made from: the value is looked up in object, while
  // failures are recorded in in. Once in has failed, out is left alone.
  if (in.failed()) return;
  auto it = object.find(std::string(name));
  if (it == object.end()) return;
  if (!it->is_string()) return in.Fail(name, "expected a string, found " + Describe(*it));
  out = it->get<std::string>();
}

// An enumeration stored as its number, from 0 to max.
template <typename E>
void Enum(JsonFields& in, std::string_view name, E& out, int32_t max, std::string_view what) {
  // Starts from the value out already holds, so out changes only if Int puts another number here.
  int32_t value = static_cast<int32_t>(out);
  if (!in.Int(name, value)) return;
  // The range is checked before the cast, so a number outside 0 to max never becomes an
  // enumerator. max is inclusive: with max 2, the numbers 0, 1 and 2 pass and 3 is refused.
  if (value < 0 || value > max) return in.Fail(name, Format("expected {0} (0 to {1}), found {2}", what, max, value));
  out = static_cast<E>(value);
}

// count numbers from 0 to 1 each, for the colour (a missing alpha stays as it was).
void Color(JsonFields& in, std::string_view name, glm::vec4& out) {
  // Parts are collected in a copy, so a bad part halfway leaves out unchanged. The copy also
  // supplies a missing alpha: [1, 0.5, 0] read over a colour with alpha 0.8 gives (1, 0.5, 0,
  // 0.8).
  glm::vec4 color = out;
  size_t read = 0;
  const bool ok = in.Array(name, [&](const Json& item, const std::string& field) {
    // This test has to come before the write below, because a glm::vec4 has only the indices 0 to
    // 3.
    if (read >= 4) return LevelError{"", field, "a colour has at most four parts (red, green, blue, alpha)"};
    if (!item.is_number() || item.get<double>() < 0.0 || item.get<double>() > 1.0)
      return LevelError{"", field, "expected a number from 0 to 1, found " + Describe(item)};
    color[static_cast<int>(read++)] = item.get<float>();
    return LevelError{};
  });
  if (!ok) return;
  // A list that is too short can only be noticed once it has ended, as the callback sees one item
  // at a time.
  if (read < 3) return in.Fail(name, "a colour needs red, green and blue");
  out = color;
}

// Works like Color but takes exactly three numbers with no limit on their size or sign; out is
// replaced only when all three were accepted.
void Vector3(JsonFields& in, std::string_view name, glm::vec3& out) {
  glm::vec3 v = out;
  size_t read = 0;
  const bool ok = in.Array(name, [&](const Json& item, const std::string& field) {
    if (read >= 3 || !item.is_number() || !std::isfinite(item.get<double>()))
      return LevelError{"", field, "expected three numbers (x, y, z)"};
    v[static_cast<int>(read++)] = item.get<float>();
    return LevelError{};
  });
  if (!ok) return;
  // Only a shorter list can fail here, since the callback has already refused a fourth item.
  if (read != 3) return in.Fail(name, "expected three numbers (x, y, z)");
  out = v;
}

// Numbers written back to files, rounded so a colour reads 0.6 rather than 0.60000002384.
double Rounded(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

// Reads n consecutive floats starting at v, so v must point at the first component of a vector
// with at least n of them. Values are rounded to four decimals: 0.12345 is written as about
// 0.1235, and finer detail is lost on saving.
Json Numbers(const float* v, int n) {
  Json list = Json::array();
  for (int i = 0; i < n; ++i) list.push_back(Rounded(v[i]));
  return list;
}

// Reads each element of an array member with read(item, field) and keeps what it accepts; a bad
// element is reported and left out, the others are still read.
template <typename T, typename Read>
void List(const Json& json, const std::string& path, std::string_view name, std::vector<T>& out, Read read,
          const std::function<void(LevelError)>& report) {
  auto it = json.find(std::string(name));
  // A missing member is no error; out simply stays as it was.
  if (it == json.end()) return;
  if (!it->is_array()) return report({path, std::string(name), "expected an array, found " + Describe(*it)});
  for (size_t i = 0; i < it->size(); ++i) {
    // Each element starts from a fresh default value, so fields absent from one record take the
    // defaults and nothing carries over from the element before.
    T value{};
    // The index in the error name is the position in the file, not in out. If element 1 of three
    // is refused, element 2 is reported as [2] but stored at out[1].
    LevelError error = read((*it)[i], Indexed(name, i), value);
    // An empty reason is the only sign of success, so a reader that refuses an element must fill
    // it in.
    if (error.reason.empty()) {
      out.push_back(std::move(value));
    } else {
      // An error that already names a file, such as a level file, keeps that name; the others get
      // the path of the set.
      if (error.path.empty()) error.path = path;
      report(std::move(error));
    }
  }
}

// Runs a JsonFields reader over one element and returns its first error, if any.
template <typename Fill>
LevelError ReadRecord(const Json& item, const std::string& path, const std::string& field, Fill fill,
                      std::initializer_list<std::string_view> known) {
  JsonFields in(item, path, field);
  if (!in.failed()) fill(in);
  // known must hold each name that fill reads. A field added to fill but not to this list would be
  // reported as unknown.
  in.NoOtherFields(known);
  return in.failed() ? in.error() : LevelError{};
}

}  // namespace

// The message is logged before the error is moved into the list, because the move may empty its
// strings.
void LevelSet::AddError(LevelError error) {
  Log::Error(error.ToString());
  errors.push_back(std::move(error));
}

std::shared_ptr<LevelSet> LevelSet::LoadFile(const std::filesystem::path& path) {
  std::string reason;
  std::optional<std::string> text = ReadTextFile(path.string(), &reason);
  if (!text) {
    // The caller still gets a set, empty but for its path and the error, so the result is never
    // null.
    auto set = std::make_shared<LevelSet>();
    set->file = path;
    set->AddError({path.string(), "", reason});
    return set;
  }
  std::shared_ptr<LevelSet> set = FromText(*text, path);
  // Replaces the empty table each set starts with. FromText does not do this itself, so a set made
  // from text alone has no solutions loaded.
  set->solutions = std::make_shared<SolutionTable>(SolutionTable::LoadBeside(path));
  return set;
}

std::shared_ptr<LevelSet> LevelSet::LoadIndex(const std::filesystem::path& path) {
  std::optional<std::string> text = ReadTextFile(path.string());
  // A file that cannot be read and text that cannot be parsed both end up as no value, without a
  // reason. LoadFile then reads the file again to obtain the message.
  std::optional<Json> json = text ? ParseJson(*text) : std::nullopt;
  // A set file that cannot be read is reported as the full load reports it.
  if (!json) return LoadFile(path);
  std::shared_ptr<LevelSet> set = FromJson(*json, path, true);
  set->solutions = std::make_shared<SolutionTable>(SolutionTable::LoadBeside(path));
  return set;
}

std::shared_ptr<LevelSet> LevelSet::FromText(const std::string& text, const std::filesystem::path& path) {
  std::string reason;
  std::optional<Json> json = ParseJson(text, &reason);
  if (!json) {
    auto set = std::make_shared<LevelSet>();
    set->file = path;
    // "[json.exception.parse_error.101] parse error at ..." reads better without its tag.
    if (auto close = reason.find("] "); reason.starts_with("[json.exception") && close != std::string::npos)
      reason = reason.substr(close + 2);
    set->AddError({path.string(), "", reason});
    return set;
  }
  // indexOnly stays false here, so each listed level file is read and parsed right away.
  return FromJson(*json, path);
}

// Each list is read on its own, so a bad entry in one does not stop the others. The set is
// returned in each case, and callers find out about problems from its errors.
std::shared_ptr<LevelSet> LevelSet::FromJson(const Json& json, const std::filesystem::path& path, bool indexOnly) {
  auto set = std::make_shared<LevelSet>();
  set->file = path;
  const std::string name = path.string();
  const auto report = [&set](LevelError e) { set->AddError(std::move(e)); };
  if (!json.is_object()) {
    report({name, "", "expected a JSON object, found " + Describe(json)});
    return set;
  }

  // levels: level files, read in play order; one that cannot be read is left out (of an index,
  // one that is not there)
  const std::filesystem::path folder = path.parent_path();
  // The callback appends to set->levels, and List appends the file name to levelFiles after it
  // succeeds. To keep the two lists aligned, an error must be returned before the push, never
  // after it.
  List<std::string>(
      json, name, "levels", set->levelFiles,
      [&](const Json& item, const std::string& field, std::string& file) {
        if (!item.is_string() || item.get<std::string>().empty())
          return LevelError{name, field, "expected the path of a level file, found " + Describe(item)};
        if (indexOnly) {
          // Joining with / keeps an absolute path as it is; a relative one is taken from the
          // folder of the set file.
          const std::filesystem::path levelPath = folder / item.get<std::string>();
          std::error_code ec;
          // The error_code overload reports a failure instead of throwing. When it sets no code,
          // as with a folder at that path, the message falls back to the system text for ENOENT.
          if (!std::filesystem::is_regular_file(levelPath, ec))
            return LevelError{levelPath.string(), "",
                              "cannot open the file: " + (ec ? ec.message() : std::string(std::strerror(ENOENT)))};
          // The null entry reserves the index of this level until GetLevel reads the file.
          set->levels.push_back(nullptr);
          file = item.get<std::string>();
          return LevelError{};
        }
        LevelResult level = Level::LoadFile(folder / item.get<std::string>());
        if (!level.ok()) return level.error;
        set->levels.push_back(std::make_shared<Level>(std::move(*level.level)));
        file = item.get<std::string>();
        return LevelError{};
      },
      report);

  List<Skin>(
      json, name, "skins", set->skins,
      [&](const Json& item, const std::string& field, Skin& skin) {
        return ReadRecord(item, name, field,
                          [&](JsonFields& in) {
                            String(in, item, "title", skin.title);
                            // 2 is the highest item type number accepted. A type added with a
                            // higher number is refused until this limit is raised, and the same
                            // goes for the limits of tool and powerUp below.
                            Enum(in, "type", skin.type, 2, "an item type");
                            String(in, item, "icon", skin.icon);
                            Color(in, "color", skin.color);
                            String(in, item, "template", skin.templateName);
                            Vector3(in, "templateOffset", skin.templateOffset);
                          },
                          {"title", "type", "icon", "color", "template", "templateOffset"});
      },
      report);

  List<std::string>(
      json, name, "characterTemplate", set->characterTemplate,
      [&](const Json& item, const std::string& field, std::string& templateName) {
        if (!item.is_string()) return LevelError{name, field, "expected a template name, found " + Describe(item)};
        templateName = item.get<std::string>();
        return LevelError{};
      },
      report);

  List<ToolIcon>(
      json, name, "toolsIcons", set->toolsIcons,
      [&](const Json& item, const std::string& field, ToolIcon& icon) {
        return ReadRecord(item, name, field,
                          [&](JsonFields& in) {
                            String(in, item, "title", icon.title);
                            Enum(in, "tool", icon.tool, 4, "a tool");
                            String(in, item, "sprite", icon.sprite);
                            String(in, item, "template", icon.templateName);
                          },
                          {"title", "tool", "sprite", "template"});
      },
      report);

  List<PowerUpIcon>(
      json, name, "powerUpIcons", set->powerUpIcons,
      [&](const Json& item, const std::string& field, PowerUpIcon& icon) {
        return ReadRecord(item, name, field,
                          [&](JsonFields& in) {
                            String(in, item, "title", icon.title);
                            Enum(in, "powerUp", icon.powerUp, 0, "a power-up");
                            String(in, item, "sprite", icon.sprite);
                            String(in, item, "template", icon.templateName);
                          },
                          {"title", "powerUp", "sprite", "template"});
      },
      report);

  List<Abilities>(
      json, name, "abilitiesIcons", set->abilitiesIcons,
      [&](const Json& item, const std::string& field, Abilities& ability) {
        // The type is tested first, because get<int64_t>() throws on a string or an object. A
        // value written as 1.0 is a float to the parser and is refused.
        if (!item.is_number_integer() || item.get<int64_t>() < 0 || item.get<int64_t>() > 1)
          return LevelError{name, field, "expected an ability (0 Push, 1 Ghost), found " + Describe(item)};
        ability = static_cast<Abilities>(item.get<int64_t>());
        return LevelError{};
      },
      report);

  List<LevelRangeData>(
      json, name, "data", set->data,
      [&](const Json& item, const std::string& field, LevelRangeData& row) {
        LevelError error;
        // A false result without a reason would count as success in List and add the row, so a
        // reason is supplied.
        if (!LevelRangeData::FromJson(item, row, error, name, field) && error.reason.empty())
          error = {name, field, "not a level-range row"};
        return error;
      },
      report);

  // An unknown top-level field is reported, but whatever was read from the known ones stays in the
  // set.
  for (const auto& [key, value] : json.items()) {
    static constexpr std::string_view kKnown[] = {
        "levels", "skins", "characterTemplate", "toolsIcons", "powerUpIcons", "abilitiesIcons", "data"};
    if (std::find(std::begin(kKnown), std::end(kKnown), key) == std::end(kKnown)) report({name, key, "unknown field"});
  }
  // Covers a missing or empty levels list as well as one whose entries were all refused. In an
  // index the null entries count as levels, so this looks only at which files were found.
  if (set->levels.empty()) report({name, "levels", "no level could be read; there is nothing to play"});
  Log::Info(Format("Level set {0}: {1} levels, {2} looks", name, set->LevelCount(), set->skins.size()));
  return set;
}

// ordered_json keeps insertion order, so the order of the assignments is the order of the fields
// in the file.
Json LevelSet::ToJson() const {
  Json j;
  // Set explicitly as an array so that an empty list is written as [] and not as null, which List
  // would refuse on loading.
  j["levels"] = Json::array();
  // Only the paths are written; the contents of the levels, even generated ones, are not part of
  // this record.
  for (const std::string& f : levelFiles) j["levels"].push_back(f);
  j["skins"] = Json::array();
  for (const Skin& s : skins) {
    Json skin;
    skin["title"] = s.title;
    // Enumerations are stored as numbers because Enum reads them back that way, so renumbering one
    // changes the meaning of existing files.
    skin["type"] = static_cast<int>(s.type);
    skin["icon"] = s.icon;
    skin["color"] = Numbers(&s.color[0], 4);
    skin["template"] = s.templateName;
    skin["templateOffset"] = Numbers(&s.templateOffset[0], 3);
    j["skins"].push_back(std::move(skin));
  }
  j["characterTemplate"] = characterTemplate;
  j["toolsIcons"] = Json::array();
  for (const ToolIcon& t : toolsIcons)
    j["toolsIcons"].push_back(
        {{"title", t.title}, {"tool", static_cast<int>(t.tool)}, {"sprite", t.sprite}, {"template", t.templateName}});
  j["powerUpIcons"] = Json::array();
  for (const PowerUpIcon& p : powerUpIcons)
    j["powerUpIcons"].push_back({{"title", p.title},
                                 {"powerUp", static_cast<int>(p.powerUp)},
                                 {"sprite", p.sprite},
                                 {"template", p.templateName}});
  j["abilitiesIcons"] = AbilitiesToJson(abilitiesIcons);
  j["data"] = Json::array();
  for (const LevelRangeData& row : data) j["data"].push_back(row.ToJson());
  return j;
}

// The level paths are written unchanged, and a later load resolves them from the folder of path.
// They therefore fit when path lies in the same folder as file. The file member is not updated.
bool LevelSet::SaveFile(const std::filesystem::path& path, LevelError* error) const {
  if (WriteJsonFile(path.string(), ToJson(), 2)) return true;
  if (error) *error = {path.string(), "", "cannot write the file"};
  return false;
}

// ---------------------------------------------------------------------------------------------
// the current set

namespace {
// Holds the one shared pointer that Current and SetCurrent both use; returning a reference lets
// each of them replace it.
std::shared_ptr<LevelSet>& CurrentSlot() {
  static std::shared_ptr<LevelSet> current;
  return current;
}
}  // namespace

LevelSet& LevelSet::Current() {
  std::shared_ptr<LevelSet>& current = CurrentSlot();
  // LoadIndex returns a set even when the file is unreadable, so the dereference below has an
  // object. That empty set is then kept, and the file is not tried again until SetCurrent clears
  // the slot.
  if (!current) current = LoadIndex(DefaultFile());
  return *current;
}

// Releases the slot's hold on the previous set. A reference obtained from Current() earlier stays
// valid only while someone else still owns that set.
void LevelSet::SetCurrent(std::shared_ptr<LevelSet> set) { CurrentSlot() = std::move(set); }

std::filesystem::path LevelSet::DefaultFile() { return ContentFile(DEFAULT_FILE); }

std::filesystem::path LevelSet::ContentFile(const std::string& name) {
  // The build puts the content folder beside the programs, the install in its data folder.
  return FindProgramData(std::filesystem::path("content") / name);
}

namespace {
// A slot separate from CurrentSlot, so changing the maze set leaves the other one in place.
std::shared_ptr<LevelSet>& CurrentMazeSlot() {
  static std::shared_ptr<LevelSet> set;
  return set;
}
}  // namespace

LevelSet& LevelSet::CurrentMaze() {
  std::shared_ptr<LevelSet>& current = CurrentMazeSlot();
  if (!current) current = LoadIndex(DefaultMazeFile());
  return *current;
}

void LevelSet::SetCurrentMaze(std::shared_ptr<LevelSet> set) { CurrentMazeSlot() = std::move(set); }

std::filesystem::path LevelSet::DefaultMazeFile() { return ContentFile(MAZE_FILE); }

// ---------------------------------------------------------------------------------------------
// lookups

Level* LevelSet::GetLevel(int index) {
  // The negative test must come before the conversion to size_t, which would turn -1 into a huge
  // index.
  if (index < 0 || index >= LevelCount()) return nullptr;
  const size_t i = static_cast<size_t>(index);
  // Returns the entry as it stands when it is already loaded or has no file name to load from. In
  // the second case the result can be null, without an error.
  if (levels[i] || i >= levelFiles.size() || levelFiles[i].empty()) return levels[i].get();
  // The flags are created on first need and extended if levels has grown since; flags already set
  // are kept.
  if (_unreadable.size() < levels.size()) _unreadable.resize(levels.size(), false);
  if (_unreadable[i]) return nullptr;
  // Uses the same base folder as FromJson, so file must still be the path the set was read from.
  LevelResult level = Level::LoadFile(file.parent_path() / levelFiles[i]);
  if (!level.ok()) {
    // Remembered so that later calls return null at once instead of reading the file and logging
    // the error again.
    _unreadable[i] = true;
    AddError(std::move(level.error));
    return nullptr;
  }
  levels[i] = std::make_shared<Level>(std::move(*level.level));
  // The set keeps ownership; the pointer is good only while this entry of levels is not replaced
  // or removed.
  return levels[i].get();
}

std::string LevelSet::GetCharacterTemplate(int teamStartingWithMinusOne) const {
  // Teams count from -1, so team -1 uses element 0 and team 1 uses element 2. With three
  // templates, team 2 gives 3, which is out of range and is logged.
  const int i = teamStartingWithMinusOne + 1;
  if (i < 0 || i >= static_cast<int>(characterTemplate.size())) {
    Log::Error(Format("No crowd template for team {0}", teamStartingWithMinusOne));
    return {};
  }
  return characterTemplate[static_cast<size_t>(i)];
}

std::string LevelSet::GetIconForTool(Tools tool) const {
  for (const ToolIcon& icon : toolsIcons)
    if (icon.tool == tool) return icon.sprite;
  return {};
}

std::string LevelSet::GetTemplateForTool(Tools tool) const {
  for (const ToolIcon& icon : toolsIcons)
    if (icon.tool == tool) return icon.templateName;
  return {};
}

std::string LevelSet::GetTemplateForPowerUp(PowerUps powerUp) const {
  for (const PowerUpIcon& icon : powerUpIcons)
    if (icon.powerUp == powerUp) return icon.templateName;
  return {};
}

// Counts only skins of the wanted type: if the types run 0, 1, 0, 0, then index 1 of type 0 is the
// third skin. A negative index never matches and gives null. The pointer refers into skins, so
// adding or removing skins can invalidate it.
const Skin* LevelSet::GetSkin(ItemType itemType, int index) const {
  int before = 0;
  for (const Skin& skin : skins) {
    if (skin.type != itemType) continue;
    if (before == index) return &skin;
    ++before;
  }
  return nullptr;
}

std::string LevelSet::GetIconFor(ItemType itemType, int index) const {
  const Skin* skin = GetSkin(itemType, index);
  return skin ? skin->icon : std::string();
}

glm::vec4 LevelSet::GetColorFor(ItemType itemType, int index) const {
  const Skin* skin = GetSkin(itemType, index);
  return skin ? skin->color : glm::vec4(1.0f);
}

// The indices GetSkin accepts for this type run from 0 to this count minus 1.
int LevelSet::GetItemsCount(ItemType itemType) const {
  int count = 0;
  for (const Skin& skin : skins)
    if (skin.type == itemType) ++count;
  return count;
}

// ---------------------------------------------------------------------------------------------
// generation

bool LevelSet::GenerateAllLevels(const std::filesystem::path& outDir, LevelError* error) {
  // On failure levelFiles is left as it was, since the paths are assigned only after the whole run
  // has succeeded.
  if (!hc::GenerateAllLevels(data, levels, outDir, error)) return false;
  int generated = 0;
  // A negative length counts as 0, because such a row produces no levels: lengths 5, -2 and 3 give
  // 8.
  for (const LevelRangeData& row : data) generated += std::max(row.length, 0);
  // Brings the two lists back to the same length. Names added here start empty, which GetLevel
  // takes as having no file to read.
  levelFiles.resize(levels.size());
  const std::filesystem::path folder = file.parent_path();
  // Levels after the generated ones keep the file names they had.
  for (int i = 0; i < generated && i < LevelCount(); ++i) {
    const std::filesystem::path written = outDir / LevelFileName(i);
    // Paths are stored relative to the folder of the set file, as the loader expects: with the set
    // in sets and outDir out, the first becomes ../out/Level0.json. The calculation is purely
    // textual and does not touch the disk. generic_string writes forward slashes on each platform.
    levelFiles[static_cast<size_t>(i)] =
        (folder.empty() ? written : written.lexically_proximate(folder)).generic_string();
  }
  return true;
}

}  // namespace hc
