#pragma once
// App-private persistent storage: every file the game keeps lives below one data directory.
// Names are relative paths inside it ("gameData2.pso", "screenshots/12.jpg"); a name that is
// absolute or climbs out of the directory ("..") is refused, so no outside text can reach other files.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <memory>
#include "platform/core/Instance.h"

#include "platform/core/Time.h"
#include "platform/core/Worker.h"

namespace engine {

class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a whole regular file of at most `maxBytes`. Anything else (a directory, FIFO, device, socket,
// a dangling link, a larger file) is refused with a StorageError that names the path and the reason;
// the file is opened without blocking, so a FIFO cannot hang the reader.
std::string ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// Writes `bytes` to `file` so that they survive a power cut once it returns: missing folders are
// created, a temporary file beside the target is written and synced and then renamed into place, and
// the folder (with every folder made for it) is synced. Throws StorageError naming the path; leaves no
// temporary file behind.
void WriteFileDurably(const std::filesystem::path& file, std::string_view bytes);

// Largest file the game reads from its data directory (saves, settings, variant files).
inline constexpr std::size_t MaxDataFileBytes = 64u << 20;

class Storage {
 public:
  // The run's instance, installed by the composition root (nullptr in tools and tests without one).
  static Storage* Instance() { return InstanceSlot<Storage>::Get(); }

  // Uses (and creates) `dataDirectory` as the root of all files.
  explicit Storage(std::filesystem::path dataDirectory);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  const std::filesystem::path& dataDirectory() const { return _root; }
  // Absolute path of a file in the data directory; throws StorageError for an unsafe name.
  std::filesystem::path PathOf(std::string_view name) const;

  bool Exists(std::string_view name) const;
  // Creates an empty file (truncating an existing one).
  void Create(std::string_view name);
  // The whole file, or nullopt when it does not exist, is not a regular file, is larger than
  // MaxDataFileBytes or cannot be read.
  std::optional<std::string> ReadAll(std::string_view name) const;
  // Replaces the file's contents in place; throws StorageError on failure.
  void Write(std::string_view name, std::string_view bytes);
  // Replaces the file's contents atomically: a temporary file beside it is written, flushed and
  // synced, then renamed over the old one, so a crash leaves either the old or the new contents.
  void WriteAtomic(std::string_view name, std::string_view bytes);
  // Renames a file inside the data directory (replacing the target); throws StorageError on failure.
  void Move(std::string_view from, std::string_view to);
  // Deletes the file if present; returns whether it existed.
  bool Delete(std::string_view name);
  // Last modification time as UTC file time; nullopt when the file does not exist.
  std::optional<FileTime> LastWriteTime(std::string_view name) const;
  void CreateDirectory(std::string_view name);

  // Queues a write on the storage's background writer; `done` (optional) is called on that thread
  // with whether the write succeeded. Writes run in the order they were queued.
  void WriteAsync(std::string name, std::string bytes, std::function<void(bool)> done = {});
  // Blocks until every queued asynchronous write has finished.
  void FlushAsyncWrites();

  // The data directory for this run: the explicit one if given, else $BAZAAR_DATA_DIR, else
  // $XDG_DATA_HOME/riverside-bazaar, else ~/.local/share/riverside-bazaar.
  static std::filesystem::path ResolveDataDirectory(const std::optional<std::string>& explicitDirectory);

 private:
  struct Job {
    std::string name;
    std::string bytes;
    std::function<void(bool)> done;
  };
  Worker::Delay WriteNext();

  std::filesystem::path _root;
  std::mutex _mutex;
  std::condition_variable _idle;
  std::deque<Job> _jobs;
  bool _busy = false;
  std::unique_ptr<Worker> _writer;  // made once the directory is there
};

}  // namespace engine
