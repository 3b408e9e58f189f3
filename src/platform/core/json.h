#pragma once
// JSON helpers on nlohmann::ordered_json, which keeps members in the order they were declared,
// so records are written with their fields in declared order.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace hc {

using Json = nlohmann::ordered_json;

// How deep arrays and objects may nest in any JSON we read: far above any of our formats (a
// level nests four deep), and low enough that no reader of a value ever runs out of stack.
constexpr int MAX_JSON_DEPTH = 64;
// The largest data file read (levels, level sets): far above any real one, and a bound on what a
// wrong path can make the game read. A level of the most entities allowed fits in it.
constexpr size_t MAX_DATA_FILE_BYTES = 16u << 20;
// The largest record kept as text under one key of the preferences store (settings, unlockables,
// the level records): each is a few hundred bytes in play.
constexpr size_t MAX_RECORD_BYTES = 1u << 20;

// Parses text of at most maxBytes nested at most MAX_JSON_DEPTH deep; on failure returns nothing
// and, when given, fills error with the reason. The one way we turn text into JSON: its time
// grows with the text alone (members are found by a hash once an object grows, not by a search
// of the object at every member).
std::optional<Json> ParseJson(const std::string& text, std::string* error = nullptr,
                              size_t maxBytes = MAX_DATA_FILE_BYTES);
// One-line text of a record, the form the preferences store keeps.
std::string ToJsonLine(const Json& value);
// Parses a JSON list of integers ("[1,2,3]", a trailing comma tolerated); nothing on failure.
std::optional<std::vector<int>> ParseIntList(const std::string& text);
// Reads a whole regular file of at most maxBytes; nothing (with the reason) otherwise, so a path
// to a device or a pipe never makes the reader wait or read without end.
std::optional<std::string> ReadTextFile(const std::string& path, std::string* error = nullptr,
                                        size_t maxBytes = MAX_DATA_FILE_BYTES);
// Reads a whole file; nothing (with the reason) when it cannot be read or parsed.
std::optional<Json> ReadJsonFile(const std::string& path, std::string* error = nullptr);
// Writes atomically (temporary file, then rename); false on failure.
bool WriteTextFile(const std::string& path, const std::string& text);
bool WriteJsonFile(const std::string& path, const Json& value, int indent = 2);

}  // namespace hc
