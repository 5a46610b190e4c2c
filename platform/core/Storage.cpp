/*
 * Reads and writes files beneath one data folder, plus two free functions that take a path as
 * given. Names are resolved by PathOf, which refuses absolute ones and '..' parts. Saving comes in
 * three strengths: Write overwrites in place, WriteAtomic goes through a synced temporary file and
 * a rename, and WriteFileDurably also fails when a folder cannot be synced. WriteAsync queues a
 * job that WriteNext, called by the worker, later saves with Write; the mutex guards the queue and
 * the busy flag, and the condition variable announces that both are clear.
 */
#include "platform/core/Storage.h"

#include "platform/core/NumberText.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Reads errno, so it must run before another call can change it; callers that clean up first save
// errno and put it back.
std::string Describe(const fs::path& p, const char* what) {
  return std::string(what) + " '" + p.string() + "': " + std::strerror(errno);
}

// Writes all bytes to fd; false on any error.
bool WriteFully(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Best effort: a folder that cannot be opened or synced is ignored. SyncFolderOrThrow is the
// strict form.
void SyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void SyncFolderOrThrow(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw StorageError(Describe(dir, "cannot open the folder"));
  const bool ok = ::fsync(fd) == 0;
  const int saved = errno;
  ::close(fd);
  errno = saved;
  if (!ok) throw StorageError(Describe(dir, "cannot sync the folder"));
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

void WriteFileDurably(const fs::path& file, std::string_view bytes) {
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::vector<fs::path> made;  // folders this write creates, innermost first
  std::error_code ec;
  // Missing folders are collected before create_directories makes them, since afterwards new and
  // old look alike. For a/b/c.txt with only a present, `made` holds a/b, and its parent a is
  // synced at the end.
  for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    made.push_back(p);
    // A root is its own parent, so the walk would never end there.
    if (p == p.parent_path()) break;
  }
  fs::create_directories(folder, ec);
  if (ec) throw StorageError("cannot create the folder '" + folder.string() + "': " + ec.message());
  fs::path temp = file;
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw StorageError(Describe(temp, "cannot open"));
  const bool written = WriteFully(fd, bytes) && ::fsync(fd) == 0;
  int error = written ? 0 : errno;
  // close can be the first call to report a failed write, but an earlier error takes precedence.
  if (::close(fd) != 0 && written) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    errno = error;
    throw StorageError(Describe(temp, "cannot write"));
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    error = errno;
    ::unlink(temp.c_str());
    errno = error;
    throw StorageError(Describe(file, "cannot rename into"));
  }
  SyncFolderOrThrow(folder);      // the new name
  for (const fs::path& p : made)  // each new folder's name in its parent
    SyncFolderOrThrow(p.parent_path().empty() ? fs::path(".") : p.parent_path());
}

std::string ReadRegularFile(const fs::path& path, std::size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, forever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw StorageError(Describe(path, "cannot open"));
  struct stat info {};
  // fstat examines the open descriptor, so the checks apply to the very file that is read, even if
  // the path is renamed meanwhile.
  if (::fstat(fd, &info) != 0) {
    const std::string message = Describe(path, "cannot read");
    ::close(fd);
    throw StorageError(message);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    throw StorageError("'" + path.string() + "' is " + KindOf(info.st_mode) + ", not a file");
  }
  // Refuses before any memory is reserved; a file of exactly maxBytes is accepted.
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    ::close(fd);
    throw StorageError("'" + path.string() + "' is larger than " + std::to_string(maxBytes) + " bytes");
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string message = Describe(path, "cannot read");
      ::close(fd);
      throw StorageError(message);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > maxBytes) {  // the file grew while it was read
      ::close(fd);
      throw StorageError("'" + path.string() + "' is larger than " + std::to_string(maxBytes) + " bytes");
    }
  }
  ::close(fd);
  return bytes;
}

Storage::Storage(fs::path dataDirectory) : _root(std::move(dataDirectory)) {
  std::error_code ec;
  fs::create_directories(_root, ec);
  if (ec) throw StorageError("cannot create data directory '" + _root.string() + "': " + ec.message());
  // Made absolute so that a later change of working directory does not move the data folder.
  _root = fs::absolute(_root).lexically_normal();
  // Created once _root is final, because the callback reaches it through Write.
  _writer = std::make_unique<Worker>([this] { return WriteNext(); });
}

Storage::~Storage() {
  _writer->Stop();
}

// The check goes by whole path parts: a/../b is refused while a..b passes. An empty name is
// refused because it would denote the root itself.
fs::path Storage::PathOf(std::string_view name) const {
  const fs::path relative(name);
  if (name.empty() || relative.is_absolute())
    throw StorageError("unsafe file name '" + std::string(name) + "'");
  for (const auto& part : relative) {
    if (part == "..") throw StorageError("unsafe file name '" + std::string(name) + "'");
  }
  return _root / relative;
}

bool Storage::Exists(std::string_view name) const {
  std::error_code ec;
  return fs::exists(PathOf(name), ec);
}

void Storage::Create(std::string_view name) {
  Write(name, {});
}

// A missing, unreadable or oversized file and a refused name all give nullopt.
std::optional<std::string> Storage::ReadAll(std::string_view name) const {
  try {
    return ReadRegularFile(PathOf(name), MaxDataFileBytes);
  } catch (const StorageError&) {
    return std::nullopt;
  }
}

// Opening truncates the old content at once, so a reader may see a partial file; WriteAtomic
// avoids that.
void Storage::Write(std::string_view name, std::string_view bytes) {
  const fs::path p = PathOf(name);
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw StorageError(Describe(p, "cannot open"));
  const bool ok = WriteFully(fd, bytes);
  const int closed = ::close(fd);
  if (!ok || closed != 0) throw StorageError(Describe(p, "cannot write"));
}

void Storage::WriteAtomic(std::string_view name, std::string_view bytes) {
  const fs::path target = PathOf(name);
  fs::path temp = target;
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw StorageError(Describe(temp, "cannot open"));
  const bool ok = WriteFully(fd, bytes) && ::fsync(fd) == 0;
  const int saved = errno;
  ::close(fd);
  if (!ok) {
    ::unlink(temp.c_str());
    errno = saved;
    throw StorageError(Describe(temp, "cannot write"));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const std::string message = Describe(target, "cannot replace");
    ::unlink(temp.c_str());
    throw StorageError(message);
  }
  // The new content is already in place here, so a failed folder sync is not reported.
  SyncDirectory(target.parent_path());
#ifdef __EMSCRIPTEN__
  // The browser's file system lives in memory: the page copies it to its IndexedDB store.
  EM_ASM({
    if (Module.bazaarPersist) Module.bazaarPersist();
  });
#endif
}

void Storage::Move(std::string_view from, std::string_view to) {
  const fs::path a = PathOf(from), b = PathOf(to);
  if (::rename(a.c_str(), b.c_str()) != 0) throw StorageError(Describe(a, "cannot move"));
}

// False both when nothing was there and when the removal failed.
bool Storage::Delete(std::string_view name) {
  std::error_code ec;
  return fs::remove(PathOf(name), ec);
}

std::optional<FileTime> Storage::LastWriteTime(std::string_view name) const {
  std::error_code ec;
  const auto t = fs::last_write_time(PathOf(name), ec);
  if (ec) return std::nullopt;
  return FileTime::FromUnixMilliseconds(UnixMilliseconds(t));
}

void Storage::CreateDirectory(std::string_view name) {
  std::error_code ec;
  fs::create_directories(PathOf(name), ec);
  if (ec) throw StorageError("cannot create directory '" + std::string(name) + "': " + ec.message());
}

// The job owns its name and bytes. PathOf runs only when the job is written, so a refused name
// shows up as done(false), not as an exception here.
void Storage::WriteAsync(std::string name, std::string bytes, std::function<void(bool)> done) {
  {
    std::lock_guard lock(_mutex);
    _jobs.push_back(Job{std::move(name), std::move(bytes), std::move(done)});
  }
  _writer->Notify();
}

void Storage::FlushAsyncWrites() {
  _writer->RunUntilIdle();
  std::unique_lock lock(_mutex);
  // An empty queue is not enough, since WriteNext removes a job before writing it. Do not call
  // this from a `done` callback: _busy is still true there.
  _idle.wait(lock, [this] { return _jobs.empty() && !_busy; });
}

// Handles one job per call, oldest first. The lock is released during the write and the callback,
// so WriteAsync can add jobs meanwhile, even from that callback.
Worker::Delay Storage::WriteNext() {
  std::unique_lock lock(_mutex);
  if (_jobs.empty()) return Worker::Idle;
  Job job = std::move(_jobs.front());
  _jobs.pop_front();
  // Set under the same lock as the removal, so a flush never sees an empty queue while a job is
  // still unwritten.
  _busy = true;
  lock.unlock();
  bool ok = true;
  try {
    Write(job.name, job.bytes);
  } catch (const StorageError&) {
    ok = false;
  }
  if (job.done) job.done(ok);
  lock.lock();
  _busy = false;
  if (_jobs.empty()) _idle.notify_all();
  return Worker::Again;
}

// The first non-empty source wins. The argument and BAZAAR_DATA_DIR are used as they are, while
// the others get a folder of their own: XDG_DATA_HOME=/d gives /d/riverside-bazaar.
fs::path Storage::ResolveDataDirectory(const std::optional<std::string>& explicitDirectory) {
  if (explicitDirectory && !explicitDirectory->empty()) return fs::path(*explicitDirectory);
  if (const char* env = std::getenv("BAZAAR_DATA_DIR"); env && *env) return fs::path(env);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "riverside-bazaar";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "riverside-bazaar";
  return fs::current_path() / "riverside-bazaar-data";
}

}  // namespace engine
