/*
 * Wraps nlohmann JSON so that malformed text comes back as an empty optional instead of an
 * exception. ReadJsonFile and ParseIntList both go through ParseJson, where parse errors are
 * caught. Writing goes through a temporary file beside the target.
 */
#include "platform/json.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace hc {

std::optional<Json> ParseJson(const std::string& text, std::string* error) {
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::string ToJsonLine(const Json& value) { return value.dump(); }

std::optional<std::vector<int>> ParseIntList(const std::string& text) {
  // Remote lists are written by hand and often end "1,2,3,]"; drop a comma before the bracket.
  std::string cleaned = text;
  size_t close = cleaned.rfind(']');
  if (close != std::string::npos) {
    // For "[1,2,]" close is 5, so the comma at index 4 is erased and "[1,2]" is parsed.
    size_t i = close;
    while (i > 0 && (cleaned[i - 1] == ' ' || cleaned[i - 1] == '\t' || cleaned[i - 1] == '\n')) --i;
    if (i > 0 && cleaned[i - 1] == ',') cleaned.erase(i - 1, 1);
  }
  auto parsed = ParseJson(cleaned);
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::vector<int> out;
  for (const auto& v : *parsed) {
    // One non-integer rejects the whole list; 2.0 is a float and fails too.
    if (!v.is_number_integer()) return std::nullopt;
    out.push_back(v.get<int>());
  }
  return out;
}

std::optional<Json> ReadJsonFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open file";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseJson(text.str(), error);
}

bool WriteJsonFile(const std::string& path, const Json& value, int indent) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << value.dump(indent) << "\n";
    // Flushing here reveals a failed write before the rename, so the file at path keeps its old
    // content.
    if (!out.flush()) return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace hc
