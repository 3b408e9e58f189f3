#pragma once
// JSON helpers on nlohmann::ordered_json, which keeps members in the order they were declared,
// so records are written with their fields in declared order.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace hc {

using Json = nlohmann::ordered_json;

// Parses text; on failure returns nothing and, when given, fills error with the reason.
std::optional<Json> ParseJson(const std::string& text, std::string* error = nullptr);
// One-line text of a record, the form the preferences store keeps.
std::string ToJsonLine(const Json& value);
// Parses a JSON list of integers ("[1,2,3]", a trailing comma tolerated); nothing on failure.
std::optional<std::vector<int>> ParseIntList(const std::string& text);
// Reads a whole file; nothing (with the reason) when it cannot be read or parsed.
std::optional<Json> ReadJsonFile(const std::string& path, std::string* error = nullptr);
// Writes atomically (temporary file, then rename); false on failure.
bool WriteJsonFile(const std::string& path, const Json& value, int indent = 2);

}  // namespace hc
