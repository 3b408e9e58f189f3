#pragma once
// Reading the members of a JSON record with an error that names the file, the field and the
// reason. The first failure is kept and every later read is skipped, so a record reads in a few
// straight lines and a bad file never throws. Shared by the level files and the level-range rows.

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "levels/level.h"
#include "platform/core/json.h"

namespace hc {

// Parses text within the limits of every JSON we read (platform/core/json.h); on failure fills
// error (path, no field, the parser's reason) and returns false.
inline bool ParseJson(const std::string& text, const std::string& path, nlohmann::ordered_json& out,
                      LevelError& error) {
  std::string reason;
  std::optional<Json> parsed = ParseJson(text, &reason);
  if (!parsed) {
    // "[json.exception.parse_error.101] parse error at line 1, ..." reads better without the tag.
    if (auto close = reason.find("] "); reason.starts_with("[json.exception") && close != std::string::npos)
      reason = reason.substr(close + 2);
    error = {path, "", reason};
    return false;
  }
  out = std::move(*parsed);
  return true;
}

inline nlohmann::ordered_json AbilitiesToJson(const std::vector<Abilities>& abilities) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (Abilities a : abilities) list.push_back(static_cast<int32_t>(a));
  return list;
}

class JsonFields {
 public:
  JsonFields(const nlohmann::ordered_json& json, std::string path, std::string prefix)
      : _json(json), _path(std::move(path)), _prefix(std::move(prefix)) {
    if (!_json.is_object()) Fail("", "expected a JSON object");
  }

  bool failed() const { return _failed; }
  const LevelError& error() const { return _error; }

  // Records the first failure only.
  void Fail(std::string_view name, std::string reason) {
    if (_failed) return;
    _failed = true;
    _error = {_path, FieldName(name), std::move(reason)};
  }
  void Fail(const LevelError& error) {
    if (_failed) return;
    _failed = true;
    _error = error;
  }

  // Reads an int32 of at least min; true when a valid value was read. Absent: out keeps its
  // default, unless required.
  bool Int(std::string_view name, int32_t& out, int32_t min = std::numeric_limits<int32_t>::min(),
           bool required = false) {
    const nlohmann::ordered_json* v = Member(name, required);
    if (!v) return false;
    if (!v->is_number_integer()) return Fail(name, "expected an integer, found " + Describe(*v)), false;
    if (v->is_number_unsigned() ? v->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                                : (v->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                   v->get<int64_t>() > std::numeric_limits<int32_t>::max()))
      return Fail(name, "out of range for a 32-bit integer: " + v->dump()), false;
    const int32_t value = static_cast<int32_t>(v->get<int64_t>());
    if (value < min) return Fail(name, "must be " + std::to_string(min) + " or more, not " + v->dump()), false;
    out = value;
    return true;
  }

  // Reads an int32 from min to max; true when a valid value was read.
  bool IntIn(std::string_view name, int32_t& out, int32_t min, int32_t max, bool required = false) {
    int32_t value = out;
    if (!Int(name, value, std::numeric_limits<int32_t>::min(), required)) return false;
    if (value < min || value > max)
      return Fail(name,
                  "must be " + std::to_string(min) + " to " + std::to_string(max) + ", not " + std::to_string(value)),
             false;
    out = value;
    return true;
  }

  bool Float(std::string_view name, float& out, bool required = false) {
    const nlohmann::ordered_json* v = Member(name, required);
    if (!v) return false;
    if (!v->is_number()) return Fail(name, "expected a number, found " + Describe(*v)), false;
    const double value = v->get<double>();
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
      return Fail(name, "out of range for a float: " + v->dump()), false;
    out = static_cast<float>(value);
    return true;
  }

  // Calls read(item, field name) for each element; read returns the element's error, if any.
  using ReadItem = std::function<LevelError(const nlohmann::ordered_json& item, const std::string& field)>;
  bool Array(std::string_view name, const ReadItem& read, bool required = false) {
    const nlohmann::ordered_json* v = Member(name, required);
    if (!v) return false;
    if (!v->is_array()) return Fail(name, "expected an array, found " + Describe(*v)), false;
    for (size_t i = 0; i < v->size() && !_failed; ++i) {
      LevelError e = read((*v)[i], FieldName(name) + "[" + std::to_string(i) + "]");
      if (!e.reason.empty()) Fail(e);
    }
    return !_failed;
  }

  // Reads a nested record with its own fields.
  bool Object(std::string_view name, const std::function<void(JsonFields&)>& read, bool required = false) {
    const nlohmann::ordered_json* v = Member(name, required);
    if (!v) return false;
    JsonFields inner(*v, _path, FieldName(name));
    if (!inner.failed()) read(inner);
    if (inner.failed()) Fail(inner.error());
    return !_failed;
  }

  // An array of Abilities values (0 Push, 1 Ghost).
  bool Abilities(std::string_view name, std::vector<hc::Abilities>& out) {
    std::vector<hc::Abilities> read;
    const bool ok = Array(name, [&](const nlohmann::ordered_json& item, const std::string& field) {
      if (!item.is_number_integer() || item.get<int64_t>() < 0 || item.get<int64_t>() > 1)
        return LevelError{_path, field, "expected an ability (0 Push, 1 Ghost), found " + item.dump()};
      read.push_back(static_cast<hc::Abilities>(item.get<int64_t>()));
      return LevelError{};
    });
    if (ok) out = std::move(read);
    return ok;
  }

  // Fails on the first member whose name is not listed (most often a misspelt field).
  void NoOtherFields(std::initializer_list<std::string_view> known) {
    if (_failed) return;
    for (const auto& [key, value] : _json.items()) {
      bool listed = false;
      for (std::string_view k : known) listed = listed || k == key;
      if (!listed) return Fail(key, "unknown field");
    }
  }

 private:
  const nlohmann::ordered_json* Member(std::string_view name, bool required) {
    if (_failed) return nullptr;
    auto it = _json.find(std::string(name));
    if (it == _json.end()) {
      if (required) Fail(name, "missing");
      return nullptr;
    }
    return &*it;
  }
  std::string FieldName(std::string_view name) const {
    if (_prefix.empty()) return std::string(name);
    if (name.empty()) return _prefix;
    return _prefix + "." + std::string(name);
  }
  static std::string Describe(const nlohmann::ordered_json& v) {
    std::string text = v.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(v.type_name()) + " " + text;
  }

  const nlohmann::ordered_json& _json;
  std::string _path;
  std::string _prefix;
  bool _failed = false;
  LevelError _error;
};

}  // namespace hc
