#pragma once
// Saves in the browser: the data folder lives in memory and is copied to the page's IndexedDB
// by the page (index.html), which also knows whether another tab of the game holds the saves.
// Elsewhere the folder is on disk and both calls do nothing.

namespace hc {

#ifdef __EMSCRIPTEN__
// Asks the page to copy the data folder to IndexedDB now (after each store write).
void SyncWebStorage();
// True when another open tab of the game holds the saves, so this one must not write them.
bool WebStorageHeldElsewhere();
#else
inline void SyncWebStorage() {}
inline bool WebStorageHeldElsewhere() { return false; }
#endif

}  // namespace hc
