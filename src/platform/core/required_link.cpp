#include "platform/core/required_link.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "platform/core/format.h"
#include "platform/core/log.h"

namespace hc {

void ReportMissingLink(const Component& owner, const char* linkName) {
  const GameObject* go = owner.gameObject();
  const std::string message = Format("{0}: the required link {1} is not set (a wiring mistake in its scene data)",
                                     go ? go->name() : "?", linkName);
#ifndef NDEBUG
  Log::Error(message);
  std::fprintf(stderr, "%s\n", message.c_str());
  std::abort();
#else
  // Once per object and link: a link read every frame would otherwise flood the log.
  static std::set<std::pair<uint64_t, std::string> > told;
  if (told.emplace(go ? go->id() : 0, linkName).second) Log::Error(message);
#endif
}

}  // namespace hc
