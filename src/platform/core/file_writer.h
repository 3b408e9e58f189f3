#pragma once
// One writer for the files the game replaces whole (the preferences store): a write, its sync and
// its rename cost a few milliseconds of disk time, so they happen on a thread of their own and a
// frame only pays for handing the text over. Jobs run one at a time in the order they were queued;
// each writes a temporary file, syncs it and renames it over the old one, so a kill at any instant
// leaves either the old file or the new one, whole. A newer text for a file whose job is the last
// still waiting takes that job's place (only the last: a file written out of turn could pair a new
// state of one file with an old state of another).
//
// A build without threads (HC_FILE_WRITER_THREAD 0, the web build) runs each job at once, in the
// call that queues it; everything else behaves the same.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifndef HC_FILE_WRITER_THREAD
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define HC_FILE_WRITER_THREAD 0
#else
#define HC_FILE_WRITER_THREAD 1
#endif
#endif

namespace hc {

class FileWriter {
 public:
  // How one job ended: `failure` is empty when the file was replaced, else what failed and the
  // system's reason; `error` the errno it failed with.
  struct Outcome {
    std::filesystem::path file;
    std::string failure;
    int error = 0;
  };

  // threaded false runs every job inline (what a build without threads does).
  explicit FileWriter(bool threaded = HC_FILE_WRITER_THREAD != 0);
  // Waits for every queued job, then ends the thread.
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Queues `file` to be replaced whole by `text`, through the temporary file `temp`.
  void Replace(const std::filesystem::path& file, const std::filesystem::path& temp, std::string text);
  // Blocks until every job queued so far has ended.
  void Wait();
  // The outcomes of the jobs ended since the last call, in their order.
  std::vector<Outcome> TakeOutcomes();
  // Jobs queued and not yet ended.
  size_t Pending();

 private:
  struct Job {
    std::filesystem::path file;
    std::filesystem::path temp;
    std::string text;
  };
  static Outcome Run(const Job& job);
  void Loop();

  std::mutex _mutex;
  std::condition_variable _wake;  // a job was queued, or the writer should end
  std::condition_variable _idle;  // a job ended
  std::deque<Job> _queue;
  bool _busy = false;  // the thread is running a job taken off the queue
  bool _ending = false;
  std::vector<Outcome> _outcomes;
#if HC_FILE_WRITER_THREAD
  std::thread _thread;
#endif
};

}  // namespace hc
