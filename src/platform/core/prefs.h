#pragma once
// The preferences store: typed keys (int, float, string) in one JSON file in the data folder.
// A flush writes a temporary file, syncs it and renames it over the old one, so a crash never
// leaves a half-written store; the writing happens on the file writer's thread (file_writer.h),
// in the order of the flushes, so a frame never waits for the disk. A file that cannot be read at all (its syntax, its
// size, its nesting, its number of keys) is kept aside under a new name, logged as an error, and the game goes on with
// defaults. A key whose value is refused (a number no double holds, true, null, a list or an object; at a read, a value
// its type cannot hold) is dropped alone with a warning naming it, and the file as it was is copied aside once.
//
// One process at a time saves in a folder: opening takes an advisory lock on LOCK_FILE_NAME in
// it. A folder that cannot be written, or one another instance holds, is reported once (with the
// system's reason) when the store opens; the game goes on with the values it read, and nothing is
// saved for the rest of the run.

#include <cstddef>
#include <filesystem>
#include <string>

namespace hc {

class Prefs {
 public:
  // Opens (or creates) the store in a folder; the file is "prefs.json" in it.
  static void Open(const std::filesystem::path& folder);
  // Drops everything in memory and forgets the file (tests, shutdown).
  static void Close();
  static bool IsOpen();
  static std::filesystem::path FilePath();
  static constexpr const char* FILE_NAME = "prefs.json";
  static constexpr const char* LOCK_FILE_NAME = "prefs.lock";
  // True while the open store writes its flushes (it holds the folder and can write in it).
  static bool Saves();
  // Why progress cannot be saved this run, in plain words ("the disk is full"): the first
  // such reason since the store opened (a folder it cannot write, another instance, a failed
  // flush), or empty.
  static std::string SaveProblem();
  // The same, handed out once a run for the player's notice: empty after the first call that
  // answered it, until the store opens again.
  static std::string TakeSaveProblem();
  // What kind of problem SaveProblem describes, so that the game words it from its own texts.
  enum class SaveProblemKind { None, DiskFull, FolderNotWritable, AlreadyOpen };
  static SaveProblemKind SaveProblemKindNow();
  // The kind, handed out once a run like TakeSaveProblem (the two share the once).
  static SaveProblemKind TakeSaveProblemKind();

  // The largest file read, and the most keys it may hold (the game keeps a few dozen); a file
  // past either is kept aside whole.
  static constexpr size_t MAX_FILE_BYTES = 32u << 20;
  static constexpr size_t MAX_KEYS = 1000000;
  // Numbers no double holds that a file may carry (each is dropped with its key) before it is
  // kept aside whole: each costs one more read of the file.
  static constexpr int MAX_BAD_NUMBERS = 16;

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);

  // Hands the store as it is now to the writer thread, which replaces the file with it (write, sync,
  // rename) after every earlier flush; returns before the disk is touched. False when the store
  // does not save (reported when it opened). A write that fails is logged and becomes the save
  // problem once the main thread next looks (a flush, the save problem, WaitForWrites, Close).
  static bool Flush();
  // Blocks until every flush so far is on disk; false (and an error line) when one of them could
  // not be written. Close and Open wait likewise.
  static bool WaitForWrites();
};

}  // namespace hc
