/*
 * Holds an flock on an open descriptor for the lifetime of the object, so that a second process
 * fails at once instead of waiting. The constructor either ends with the lock held or throws.
 */
#include "platform/core/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Storage.h"

namespace engine {

DataDirectoryLock::DataDirectoryLock(const std::filesystem::path& directory) {
  const std::filesystem::path file = directory / FileName;
  // O_NOFOLLOW makes the open fail on a symbolic link, which then leads to the directory lock
  // below.
  _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (_fd < 0) {
    // A read-only directory still runs (and then reports that it could not save); lock it itself.
    _fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (_fd < 0)
      throw StorageError("cannot open the data directory '" + directory.string() +
                         "': " + std::strerror(errno));
    Log::Warning("cannot create the lock file '" + file.string() + "'; locking the directory itself");
  }
  while (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // Saved first because close may change errno. The close is needed here, as a throwing
    // constructor never reaches the destructor.
    const int error = errno;
    ::close(_fd);
    _fd = -1;
    if (error == EWOULDBLOCK)
      throw DataDirectoryInUse("the data directory '" + directory.string() +
                               "' is in use by another running game; quit that one first or choose "
                               "another directory with --data-dir");
    throw StorageError("cannot lock the data directory '" + directory.string() +
                       "': " + std::strerror(error));
  }
}

DataDirectoryLock::~DataDirectoryLock() {
  // Closing the descriptor releases the lock.
  if (_fd >= 0) ::close(_fd);
}

}  // namespace engine
