#include "platform/core/json.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
    size_t i = close;
    while (i > 0 && (cleaned[i - 1] == ' ' || cleaned[i - 1] == '\t' || cleaned[i - 1] == '\n')) --i;
    if (i > 0 && cleaned[i - 1] == ',') cleaned.erase(i - 1, 1);
  }
  auto parsed = ParseJson(cleaned);
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::vector<int> out;
  for (const auto& v : *parsed) {
    if (!v.is_number_integer()) return std::nullopt;
    out.push_back(v.get<int>());
  }
  return out;
}

std::optional<std::string> ReadTextFile(const std::string& path, std::string* error, size_t maxBytes) {
  auto fail = [error](std::string why) -> std::optional<std::string> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status))
    return fail("cannot open file: " + (ec ? ec.message() : std::strerror(ENOENT)));
  if (!std::filesystem::is_regular_file(status)) return fail("cannot open file: not a regular file");
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return fail("cannot open file: " + ec.message());
  if (size > maxBytes)
    return fail("the file holds " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                " a data file may hold");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open file");
  std::string text;
  text.resize(static_cast<size_t>(size));
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

std::optional<Json> ReadJsonFile(const std::string& path, std::string* error) {
  std::optional<std::string> text = ReadTextFile(path, error);
  if (!text) return std::nullopt;
  return ParseJson(*text, error);
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  // A name of this process and this write alone, so two writers never share a temporary file.
  static std::atomic<uint64_t> writes{0};
  const std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++writes);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out.flush()) return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool WriteJsonFile(const std::string& path, const Json& value, int indent) {
  return WriteTextFile(path, value.dump(indent) + "\n");
}

}  // namespace hc
