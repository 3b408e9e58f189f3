#pragma once
// Composite formatting: "{index[,alignment][:format]}" with the format "D<n>" (zero-padded
// integer) or "F<n>" (fixed decimals); a positive alignment pads on the left, a negative one on
// the right. "{{" and "}}" write braces. The game's texts ("RV_skip_{0:D3}", "{0,2}:{1,2}") are
// kept exactly as written and formatted here.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace hc {

struct FormatArg {
  enum class Kind { Int, Float, Text } kind = Kind::Text;
  int64_t i = 0;
  double f = 0;
  std::string s;

  FormatArg(bool v) : kind(Kind::Text), s(v ? "True" : "False") {}
  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  FormatArg(T v) : kind(Kind::Int), i(static_cast<int64_t>(v)) {}
  template <typename T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
  FormatArg(T v) : kind(Kind::Int), i(static_cast<int64_t>(v)) {}
  FormatArg(float v) : kind(Kind::Float), f(v) {}
  FormatArg(double v) : kind(Kind::Float), f(v) {}
  FormatArg(const char* v) : s(v ? v : "") {}
  FormatArg(std::string_view v) : s(v) {}
  FormatArg(const std::string& v) : s(v) {}
};

// Formats with a list of arguments. A placeholder whose index has no argument is written as it
// stands, so a wrong format shows up in the text instead of crashing.
std::string FormatList(std::string_view format, const std::vector<FormatArg>& args);

template <typename... Args>
std::string Format(std::string_view format, Args&&... args) {
  return FormatList(format, std::vector<FormatArg>{FormatArg(std::forward<Args>(args))...});
}

}  // namespace hc
