/*
 * Replaces whole files through a temporary, on a writer thread or inline in the calling thread.
 * Replace hands a job to the queue, Loop takes it off and Run does the disk work, leaving an
 * outcome for TakeOutcomes. One mutex guards the queue, the busy and ending flags and the
 * outcomes.
 */
#include "platform/core/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace hc {

FileWriter::FileWriter(bool threaded) {
#if HC_FILE_WRITER_THREAD
  if (threaded) _thread = std::thread([this] { Loop(); });
#else
  (void)threaded;
#endif
}

FileWriter::~FileWriter() {
#if HC_FILE_WRITER_THREAD
  if (_thread.joinable()) {
    {
      std::lock_guard lock(_mutex);
      _ending = true;
    }
    _wake.notify_all();
    _thread.join();  // the loop runs out the queue before it ends
  }
#endif
}

void FileWriter::Replace(const std::filesystem::path& file, const std::filesystem::path& temp, std::string text) {
  Job job{file, temp, std::move(text)};
#if HC_FILE_WRITER_THREAD
  if (_thread.joinable()) {
    {
      std::lock_guard lock(_mutex);
      // A running job has already left the queue, so it is never overwritten here. With A, B
      // waiting, a new B gives A, B; a new A gives A, B, A.
      if (!_queue.empty() && _queue.back().file == file)
        _queue.back() = std::move(job);
      else
        _queue.push_back(std::move(job));
    }
    _wake.notify_one();
    return;
  }
#endif
  Outcome outcome = Run(job);
  std::lock_guard lock(_mutex);
  _outcomes.push_back(std::move(outcome));
}

void FileWriter::Wait() {
  std::unique_lock lock(_mutex);
  // An empty queue is not enough: the last job leaves it before its disk work starts.
  _idle.wait(lock, [this] { return _queue.empty() && !_busy; });
}

std::vector<FileWriter::Outcome> FileWriter::TakeOutcomes() {
  std::lock_guard lock(_mutex);
  return std::exchange(_outcomes, {});
}

size_t FileWriter::Pending() {
  std::lock_guard lock(_mutex);
  return _queue.size() + (_busy ? 1 : 0);
}

void FileWriter::Loop() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _ending || !_queue.empty(); });
    if (_queue.empty()) return;  // ending, and nothing left to write
    Job job = std::move(_queue.front());
    _queue.pop_front();
    _busy = true;
    // Unlocked during the disk work, so Replace need not wait for it.
    lock.unlock();
    Outcome outcome = Run(job);
    lock.lock();
    // Stored under the same lock that clears the busy flag, so a caller back from Wait finds this
    // outcome.
    _outcomes.push_back(std::move(outcome));
    _busy = false;
    _idle.notify_all();
  }
}

FileWriter::Outcome FileWriter::Run(const Job& job) {
  Outcome outcome{job.file, "", 0};
  auto fail = [&](const std::string& what) {
    outcome.error = errno;
    outcome.failure = what + ": " + std::strerror(outcome.error);
  };
  const int fd = ::open(job.temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    fail("cannot create " + job.temp.string());
    return outcome;
  }
  const std::string& text = job.text;
  size_t written = 0;
  // A write may take part of the text: if 4 of 10 bytes go, the next asks for the remaining 6 from
  // offset 4.
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  if (written != text.size())
    fail("cannot write " + job.temp.string());
  else if (::fsync(fd) != 0)
    fail("cannot sync " + job.temp.string());
  // Closes even after a failure, but keeps the first error.
  if (::close(fd) != 0 && outcome.failure.empty()) fail("cannot close " + job.temp.string());
  if (outcome.failure.empty() && std::rename(job.temp.c_str(), job.file.c_str()) != 0)
    fail("cannot replace " + job.file.string());
  if (!outcome.failure.empty()) std::remove(job.temp.c_str());
  return outcome;
}

}  // namespace hc
