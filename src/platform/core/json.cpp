#include "platform/core/json.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>

namespace hc {

namespace {

// Builds the value from the parser's events, refusing it past MAX_JSON_DEPTH before anything
// deeper is built. Members of an object go in declared order; a repeated name keeps its first
// place and takes the last value, as the library's own reader does. Past a few members an object
// gets an index, so a member costs the same however many came before it.
class LimitedBuilder {
 public:
  // sax events
  bool null() { return Put(Json(nullptr)); }
  bool boolean(bool v) { return Put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string&) { return Put(Json(v)); }
  bool string(std::string& v) { return Put(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool key(std::string& name) {
    _frames.back().name = std::move(name);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    _error = e.what();
    return false;
  }

  // results
  Json& root() { return _root; }
  const std::string& error() const { return _error; }

 private:
  // Objects this small are searched; larger ones get an index of member positions.
  static constexpr size_t kIndexFrom = 16;

  struct Frame {
    Json* value;
    std::string name;  // the member whose value comes next (objects)
    std::unique_ptr<std::unordered_map<std::string, size_t>> index;
  };

  bool Open(Json container) {
    if (_frames.size() >= static_cast<size_t>(MAX_JSON_DEPTH)) {
      _error = "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
      return false;
    }
    Json* placed = Place(std::move(container));
    _frames.push_back({placed, {}, nullptr});
    return true;
  }

  bool Close() {
    _frames.pop_back();
    return true;
  }

  bool Put(Json value) {
    Place(std::move(value));
    return true;
  }

  // Puts a value where the parser is and returns it. A container's elements never move while
  // a value inside it is being built, so the frames' pointers hold.
  Json* Place(Json value) {
    if (_frames.empty()) {
      _root = std::move(value);
      return &_root;
    }
    Frame& frame = _frames.back();
    if (frame.value->is_array()) {
      frame.value->push_back(std::move(value));
      return &frame.value->back();
    }
    Json::object_t& members = frame.value->get_ref<Json::object_t&>();
    if (!frame.index && members.size() >= kIndexFrom) {
      frame.index = std::make_unique<std::unordered_map<std::string, size_t>>();
      size_t i = 0;
      for (const auto& member : members) frame.index->emplace(member.first, i++);
    }
    if (frame.index) {
      auto [at, added] = frame.index->try_emplace(frame.name, members.size());
      if (!added) return &((members.begin() + static_cast<std::ptrdiff_t>(at->second))->second = std::move(value));
    } else {
      for (auto& member : members)
        if (member.first == frame.name) return &(member.second = std::move(value));
    }
    members.emplace_back(std::move(frame.name), std::move(value));
    return &members.back().second;
  }

  Json _root;
  std::vector<Frame> _frames;
  std::string _error;
};

}  // namespace

std::optional<Json> ParseJson(const std::string& text, std::string* error, size_t maxBytes) {
  if (text.size() > maxBytes) {
    if (error)
      *error = "the text holds " + std::to_string(text.size()) + " bytes, more than the " + std::to_string(maxBytes) +
               " it may hold";
    return std::nullopt;
  }
  LimitedBuilder builder;
  if (!Json::sax_parse(text, &builder)) {
    if (error) *error = builder.error();
    return std::nullopt;
  }
  return std::move(builder.root());
}

std::string ToJsonLine(const Json& value) { return value.dump(); }

std::optional<std::vector<int>> ParseIntList(const std::string& text) {
  // Remote lists are written by hand and often end "1,2,3,]"; drop a comma before the bracket.
  std::string cleaned = text;
  size_t close = cleaned.rfind(']');
  if (close != std::string::npos) {
    // Steps back over blanks to the last character before the bracket. In "[1,2, ]" the bracket is
    // at 6, i stops at 5, and the comma at 4 goes, leaving "[1,2 ]".
    size_t i = close;
    while (i > 0 && (cleaned[i - 1] == ' ' || cleaned[i - 1] == '\t' || cleaned[i - 1] == '\n')) --i;
    if (i > 0 && cleaned[i - 1] == ',') cleaned.erase(i - 1, 1);
  }
  auto parsed = ParseJson(cleaned);
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::vector<int> out;
  for (const auto& v : *parsed) {
    // One element that isn't an integer, such as 2.0 or "2", rejects the whole list.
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
  // Has to precede the ifstream, since opening a pipe that has no writer blocks.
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
  // Keeps just the bytes that arrived, in case the file shrank after its size was taken.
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
