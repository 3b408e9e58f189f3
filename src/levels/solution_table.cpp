/*
 * Keeps solved levels in a table keyed by a hash of the level's JSON text, so a level whose
 * content changed is not found instead of getting an outdated solution. Loading reads a file in
 * the level set's folder and checks it entry by entry; one bad entry rejects the whole table, and
 * the caller then gets an empty one. Saving writes the entries in a fixed order, one to a line. An
 * entry has one of two shapes, dashes for a maze or slides otherwise, and the presence of "dashes"
 * decides which is read.
 */
#include "levels/solution_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "platform/core/format.h"
#include "platform/core/json.h"
#include "platform/core/log.h"

namespace hc {

namespace {

using Json = nlohmann::ordered_json;

// FNV-1a over the bytes: stable across runs and machines, which std::hash is not.
uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  // The bytes are taken as unsigned: where char is signed, a byte from 0x80 up would be
  // sign-extended and give another hash. The multiplication wraps modulo 2^64 by design.
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Returns the entry, or nothing with the index and cause in error when error is not null.
std::optional<StoredSolution> EntryFromJson(const Json& item, size_t index, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<StoredSolution> {
    if (error) *error = Format("levels[{0}]: {1}", index, why);
    return std::nullopt;
  };
  if (!item.is_object()) return fail("expected an object");
  StoredSolution entry;
  const auto file = item.find("file");
  const auto fingerprint = item.find("fingerprint");
  if (file == item.end() || !file->is_string()) return fail("file: expected a string");
  if (fingerprint == item.end() || !fingerprint->is_string()) return fail("fingerprint: expected a string");
  entry.file = file->get<std::string>();
  entry.fingerprint = fingerprint->get<std::string>();
  // With "dashes" present the entry is a maze and any slides or counts beside it are ignored. An
  // empty string passes the letter check.
  if (const auto dashes = item.find("dashes"); dashes != item.end()) {
    if (!dashes->is_string() || dashes->get<std::string>().find_first_not_of("URDLT") != std::string::npos)
      return fail("dashes: expected letters U, R, D, L, T");
    entry.maze = true;
    entry.dashes = dashes->get<std::string>();
    const auto full = item.find("timeToFull");
    if (full != item.end()) {
      if (!full->is_number() || !std::isfinite(full->get<double>())) return fail("timeToFull: expected a number");
      entry.timeToFull = full->get<float>();
    }
    return entry;
  }
  const auto slides = item.find("slides");
  if (slides == item.end() || !slides->is_array()) return fail("slides: expected a list");
  for (const Json& slide : *slides) {
    if (!slide.is_array() || slide.size() != 3 || !slide[0].is_number_integer() || !slide[1].is_number_integer() ||
        !slide[2].is_number_integer())
      return fail("slides: expected [x, y, direction] lists");
    // Read as 64-bit and range-checked before narrowing, so a huge number is refused instead of
    // wrapping into a plausible cell. Both 0 and 4096 are accepted.
    const int64_t x = slide[0].get<int64_t>(), y = slide[1].get<int64_t>(), d = slide[2].get<int64_t>();
    if (x < 0 || y < 0 || x > 4096 || y > 4096 || d < 0 || d > 3)
      return fail("slides: a cell or direction out of range");
    entry.slides.push_back({{static_cast<int32_t>(x), static_cast<int32_t>(y)}, static_cast<int>(d)});
  }
  // Both counts are optional and keep their defaults when absent.
  for (const char* count : {"arrangements", "winning"}) {
    const auto it = item.find(count);
    if (it == item.end()) continue;
    if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > INT32_MAX)
      return fail(Format("{0}: expected a count", count));
    (std::string(count) == "arrangements" ? entry.arrangements : entry.winning) = it->get<int>();
  }
  return entry;
}

}  // namespace

// Depends on the exact text ToJsonText gives, so changing how levels are written makes every
// stored solution miss.
std::string LevelFingerprint(const Level& level) {
  // Sixteen hex digits and the terminator. Zero padding keeps the length fixed: a hash of 255
  // becomes "00000000000000ff".
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Fnv1a(level.ToJsonText())));
  return text;
}

SolutionTable SolutionTable::LoadBeside(const std::filesystem::path& setFile) {
  const std::filesystem::path path = setFile.parent_path() / FILE_NAME;
  std::error_code ec;
  // A missing file is normal and gives an empty table without a warning. The error_code form keeps
  // a failed check from throwing; it reads as missing.
  if (!std::filesystem::exists(path, ec)) return {};
  std::string reason;
  std::optional<Json> json = ReadJsonFile(path.string(), &reason);
  std::optional<SolutionTable> table;
  if (json) table = FromJson(*json, &reason);
  if (!table) {
    Log::Warning(Format("{0}: {1}; levels will be solved again", path.string(), reason));
    return {};
  }
  return std::move(*table);
}

std::optional<SolutionTable> SolutionTable::FromJson(const Json& json, std::string* error) {
  const auto levels = json.is_object() ? json.find("levels") : json.end();
  if (!json.is_object() || levels == json.end() || !levels->is_array()) {
    if (error) *error = "levels: expected a list of solutions";
    return std::nullopt;
  }
  SolutionTable table;
  for (size_t i = 0; i < levels->size(); ++i) {
    std::optional<StoredSolution> entry = EntryFromJson((*levels)[i], i, error);
    if (!entry) return std::nullopt;
    // When two entries share a fingerprint, the later one in the list wins.
    table.Put(std::move(*entry));
  }
  return table;
}

Json SolutionTable::ToJson() const {
  std::vector<const StoredSolution*> sorted;
  for (const auto& [fingerprint, entry] : _entries) sorted.push_back(&entry);
  // Sorting by file, then fingerprint, makes the output independent of the order in which _entries
  // is walked.
  std::sort(sorted.begin(), sorted.end(), [](const StoredSolution* a, const StoredSolution* b) {
    return std::tie(a->file, a->fingerprint) < std::tie(b->file, b->fingerprint);
  });
  Json levels = Json::array();
  for (const StoredSolution* entry : sorted) {
    Json item;
    item["file"] = entry->file;
    item["fingerprint"] = entry->fingerprint;
    if (entry->maze) {
      item["dashes"] = entry->dashes;
      // Rounded as a double, so 1.23456 is written as 1.23 without a float's stray digits. A
      // reloaded time can therefore differ by about 0.005.
      item["timeToFull"] = std::round(static_cast<double>(entry->timeToFull) * 100.0) / 100.0;
    } else {
      item["slides"] = Json::array();
      for (const StoredSlide& slide : entry->slides)
        item["slides"].push_back(Json::array({slide.tile.x, slide.tile.y, slide.direction}));
      item["arrangements"] = entry->arrangements;
      item["winning"] = entry->winning;
    }
    levels.push_back(std::move(item));
  }
  Json json;
  json["levels"] = std::move(levels);
  return json;
}

bool SolutionTable::SaveBeside(const std::filesystem::path& setFile, std::string* error) const {
  const std::filesystem::path path = setFile.parent_path() / FILE_NAME;
  // One level a line, so a change to one level shows as one changed line.
  const Json json = ToJson();
  // The outer object is written by hand, as dump() alone would put everything on one line. An
  // empty table still gives valid JSON.
  std::string text = "{\"levels\": [\n";
  const Json& levels = json["levels"];
  for (size_t i = 0; i < levels.size(); ++i) text += "  " + levels[i].dump() + (i + 1 < levels.size() ? ",\n" : "\n");
  text += "]}\n";
  if (WriteTextFile(path.string(), text)) return true;
  if (error) *error = path.string() + ": cannot be written";
  return false;
}

// Writes out and hashes the level on each call. The pointer refers into the table, so it must not
// be kept across a Forget or a Put for the same level.
const StoredSolution* SolutionTable::Find(const Level& level) const {
  const auto it = _entries.find(LevelFingerprint(level));
  return it == _entries.end() ? nullptr : &it->second;
}

void SolutionTable::Put(StoredSolution solution) {
  // The key needs its own copy because the solution, fingerprint included, is moved away in the
  // next statement.
  std::string key = solution.fingerprint;
  _entries.insert_or_assign(std::move(key), std::move(solution));
}

// One file can have several entries, since Put for an edited level adds a new fingerprint and
// leaves the old one; all of them go here.
void SolutionTable::Forget(const std::string& file) {
  std::erase_if(_entries, [&](const auto& entry) { return entry.second.file == file; });
}

}  // namespace hc
