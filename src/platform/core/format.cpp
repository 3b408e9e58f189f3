/*
 * Turns a composite format string and a list of typed arguments into text in a single
 * left-to-right pass. FormatList copies literal text, splits each placeholder into index,
 * alignment and style, and hands the chosen argument to Render, which picks a conversion by the
 * argument's kind and the style letter. Padding is applied afterwards to the finished text, so it
 * works alike for numbers and strings. No state is kept between calls.
 */
#include "platform/core/format.h"

#include <cstdio>
#include <cstdlib>

namespace hc {
namespace {

std::string FormatFloat(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Shortest text that reads back as the same float, like the platform's default float text.
std::string DefaultFloat(double value) {
  char buffer[64];
  // Tries one more significant digit each time until the text parses to the same float: 0.1f, held
  // as a slightly larger double, stops at "0.1". NaN equals nothing, so it runs all 17 rounds and
  // keeps the last text.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    if (static_cast<float>(std::strtod(buffer, nullptr)) == static_cast<float>(value)) break;
  }
  return buffer;
}

std::string Render(const FormatArg& arg, std::string_view style) {
  char kind = style.empty() ? '\0' : style[0];
  // -1 means the style gave no digit count, which keeps "F" (two decimals) distinct from "F0"
  // (none).
  int digits = -1;
  if (style.size() > 1) digits = std::atoi(std::string(style.substr(1)).c_str());
  switch (arg.kind) {
    case FormatArg::Kind::Int:
      if (kind == 'D' || kind == 'd') {
        std::string body = std::to_string(arg.i < 0 ? -arg.i : arg.i);
        // Zeros go in before the sign is added, so the count covers digits only: -7 with "D3"
        // gives "-007".
        if (digits > 0 && static_cast<int>(body.size()) < digits) body.insert(0, digits - body.size(), '0');
        return arg.i < 0 ? "-" + body : body;
      }
      if (kind == 'F' || kind == 'f' || kind == 'N' || kind == 'n')
        return FormatFloat(static_cast<double>(arg.i), digits < 0 ? 2 : digits);
      return std::to_string(arg.i);
    case FormatArg::Kind::Float:
      if (kind == 'F' || kind == 'f' || kind == 'N' || kind == 'n') return FormatFloat(arg.f, digits < 0 ? 2 : digits);
      if (kind == 'D' || kind == 'd') return std::to_string(static_cast<int64_t>(arg.f));
      return DefaultFloat(arg.f);
    case FormatArg::Kind::Text:
      return arg.s;
  }
  return {};
}

}  // namespace

std::string FormatList(std::string_view format, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // Doubled braces must be tested before placeholders, so "{{0}}" comes out as "{0}" and
    // argument 0 is not used.
    if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
      out += '}';
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    size_t close = format.find('}', i);
    if (close == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    std::string_view item = format.substr(i + 1, close - i - 1);
    std::string_view style;
    // The style is cut off before the comma is sought, so a comma inside the style is not taken
    // for an alignment.
    if (size_t colon = item.find(':'); colon != std::string_view::npos) {
      style = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int alignment = 0;
    if (size_t comma = item.find(','); comma != std::string_view::npos) {
      alignment = std::atoi(std::string(item.substr(comma + 1)).c_str());
      item = item.substr(0, comma);
    }
    char* end = nullptr;
    std::string indexText(item);
    long index = std::strtol(indexText.c_str(), &end, 10);
    // The empty test is needed because strtol reads "" as 0 with nothing left over, which would
    // select the first argument.
    if (indexText.empty() || *end != '\0' || index < 0 || index >= static_cast<long>(args.size())) {
      out.append(format.substr(i, close - i + 1));
      i = close;
      continue;
    }
    std::string text = Render(args[static_cast<size_t>(index)], style);
    size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    // Longer text is never cut. With "{0,2}:{1,2}", 5 and 12 give " 5:12".
    if (text.size() < width) {
      if (alignment > 0)
        text.insert(0, width - text.size(), ' ');
      else
        text.append(width - text.size(), ' ');
    }
    out += text;
    i = close;
  }
  return out;
}

}  // namespace hc
