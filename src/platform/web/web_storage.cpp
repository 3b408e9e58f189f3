/*
 * Reaches the page's JavaScript through Module; an absent sync hook does nothing and an absent
 * flag reads false.
 */
#include "platform/web/web_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace hc {

void SyncWebStorage() {
  EM_ASM({
    if (Module.headcountSync) Module.headcountSync();
  });
}

bool WebStorageHeldElsewhere() {
  return EM_ASM_INT({ return Module.headcountSavesElsewhere ? 1 : 0; }) != 0;
}

}  // namespace hc
#endif
