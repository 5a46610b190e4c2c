#pragma once
// An advisory lock on a data directory, held while the game runs: two games on one directory would
// overwrite each other's saves. The lock is an flock on the file "bazaar.lock" inside it (or on the
// directory itself when that file cannot be created, as in a read-only directory); the kernel drops
// it when the process ends, however it ends.

#include <filesystem>
#include <stdexcept>

namespace engine {

class DataDirectoryInUse : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DataDirectoryLock {
 public:
  static constexpr const char* FileName = "bazaar.lock";

  // Takes the lock without waiting; throws DataDirectoryInUse (naming the directory) when another
  // process holds it, StorageError when the directory cannot be opened.
  explicit DataDirectoryLock(const std::filesystem::path& directory);
  ~DataDirectoryLock();
  DataDirectoryLock(const DataDirectoryLock&) = delete;
  DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

 private:
  int _fd = -1;
};

}  // namespace engine
