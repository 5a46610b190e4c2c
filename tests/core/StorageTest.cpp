/*
 * Checks file access on a real file system, with the fixture tests working under a temporary
 * directory that is removed after each. Storage takes names relative to its data directory and
 * refuses those that lead outside, while the free functions for durable writes and bounded reads
 * take full paths. Failures are mostly StorageError exceptions, but a missing file reads as an
 * empty optional and an asynchronous write reports through its callback. The remaining tests cover
 * the lock on the data directory, the choice of that directory and the escaping of log lines.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/core/DataDirectoryLock.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"

namespace {

namespace fs = std::filesystem;

// The directory is only named here, not created: a test makes it by constructing a Storage or by
// calling create_directories. Process id and test name together keep tests that run in parallel
// from sharing files.
struct StorageFixture : ::testing::Test {
  fs::path dir =
      fs::temp_directory_path() / ("bazaar-storage-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(StorageFixture, WritesReadsAndDeletes) {
  engine::Storage storage(dir / "data");  // created on demand
  EXPECT_FALSE(storage.Exists("a.txt"));
  EXPECT_EQ(storage.ReadAll("a.txt"), std::nullopt);
  // The explicit length of 7 keeps the NUL byte and what follows it; built from the bare literal,
  // the string would end at "one".
  storage.Write("a.txt", std::string("one\0two", 7));
  EXPECT_EQ(storage.ReadAll("a.txt"), std::string("one\0two", 7));
  storage.WriteAtomic("a.txt", "replaced");
  EXPECT_EQ(storage.ReadAll("a.txt"), "replaced");
  EXPECT_FALSE(fs::exists(storage.PathOf("a.txt.tmp")));
  storage.Create("empty");
  EXPECT_EQ(storage.ReadAll("empty"), "");
  storage.CreateDirectory("screenshots/old");
  storage.Write("screenshots/old/1.jpg", "x");
  storage.Move("screenshots/old/1.jpg", "screenshots/1.jpg");
  EXPECT_TRUE(storage.Exists("screenshots/1.jpg"));
  EXPECT_TRUE(storage.Delete("a.txt"));
  // Deleting a name that is already gone returns false and does not throw.
  EXPECT_FALSE(storage.Delete("a.txt"));
}

TEST_F(StorageFixture, LastWriteTimeIsRecentUtc) {
  engine::Storage storage(dir);
  storage.Write("f", "x");
  const auto t = storage.LastWriteTime("f");
  ASSERT_TRUE(t.has_value());
  const auto now = engine::SystemWallClock().UtcNow();
  // The absolute difference allows for either time being slightly ahead. A file time wrongly taken
  // as local time would be off by the zone offset, 3600 seconds for one hour, and fail.
  EXPECT_LT(std::llabs(now.WholeSecondsSince(*t)), 60);
  EXPECT_EQ(storage.LastWriteTime("missing"), std::nullopt);
}

TEST_F(StorageFixture, RefusesNamesOutsideTheDataDirectory) {
  engine::Storage storage(dir);
  // "a/../../b" starts inside but climbs one level above the data directory, so checking only the
  // beginning of a name would miss it.
  for (const char* bad : {"../escape", "/etc/passwd", "a/../../b", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(storage.Write(bad, "x"), engine::StorageError);
    EXPECT_THROW((void)storage.Exists(bad), engine::StorageError);
  }
}

TEST_F(StorageFixture, AsyncWritesRunInOrderAndReportFailures) {
  engine::Storage storage(dir);
  // The callbacks hold references to these counters and may run on another thread, hence the
  // atomics. They must not run after the counters are gone, which the flush below ensures.
  std::atomic<int> ok{0}, failed{0};
  for (int i = 0; i < 20; ++i)
    storage.WriteAsync("seq", std::to_string(i), [&](bool success) { (success ? ok : failed)++; });
  storage.WriteAsync("no-such-dir/file", "x", [&](bool success) { (success ? ok : failed)++; });
  storage.FlushAsyncWrites();
  // The last of the 20 writes to the same name must win, which holds only if they run in the order
  // they were queued.
  EXPECT_EQ(storage.ReadAll("seq"), "19");
  EXPECT_EQ(ok, 20);
  EXPECT_EQ(failed, 1);
}

// Unlike the durable write tested next, Storage does not create missing parent folders, so
// "missing/f" fails.
TEST_F(StorageFixture, FailedWriteReportsError) {
  engine::Storage storage(dir);
  storage.CreateDirectory("blocked");
  EXPECT_THROW(storage.Write("blocked", "x"), engine::StorageError);          // a directory
  EXPECT_THROW(storage.WriteAtomic("missing/f", "x"), engine::StorageError);  // no parent
}

// Pictures of the collector go through this: new folders made, contents replaced whole, and a
// failure names the path and leaves no temporary file.
TEST_F(StorageFixture, DurableWritesMakeTheirFoldersAndLeaveNothingBehindOnFailure) {
  const fs::path file = dir / "pictures" / "device-1" / "a.jpg";
  engine::WriteFileDurably(file, "first");
  engine::WriteFileDurably(file, std::string("second\0", 7));
  EXPECT_EQ(engine::ReadRegularFile(file, 100), std::string("second\0", 7));
  EXPECT_FALSE(fs::exists(dir / "pictures" / "device-1" / "a.jpg.tmp"));

  fs::create_directories(dir / "taken.jpg");  // a folder where the file should go
  try {
    engine::WriteFileDurably(dir / "taken.jpg", "x");
    FAIL() << "a write over a folder succeeded";
  } catch (const engine::StorageError& e) {
    EXPECT_NE(std::string(e.what()).find("taken.jpg"), std::string::npos) << e.what();
  }
  std::ofstream(dir / "plain") << "x";  // a file where a folder should go
  EXPECT_THROW(engine::WriteFileDurably(dir / "plain" / "b.jpg", "x"), engine::StorageError);
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// Only regular files of bounded size are read, and nothing blocks: a FIFO is refused at once.
TEST_F(StorageFixture, ReadsOnlyBoundedRegularFiles) {
  // No Storage is constructed before the files are made, so the directory has to be created by
  // hand.
  fs::create_directories(dir);
  std::ofstream(dir / "small") << "12345";
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_symlink(dir / "small", dir / "link");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  // The limit is inclusive: 5 bytes pass with a limit of 5 and fail with 4. Links are followed, so
  // a dangling one reports the missing target. Opening a FIFO in the usual way would wait for a
  // writer and hang the test, and /dev/zero never ends.
  const struct {
    fs::path path;
    std::size_t limit;
    const char* error;  // nullptr: read
  } cases[] = {
      {dir / "small", 5, nullptr},
      {dir / "link", 5, nullptr},
      {dir / "small", 4, "is larger than 4 bytes"},
      {dir / "fifo", 100, "is a FIFO, not a file"},
      {dir, 100, "is a directory, not a file"},
      {"/dev/zero", 100, "is a device, not a file"},
      {dir / "dangling", 100, "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    if (!c.error) {
      EXPECT_EQ(engine::ReadRegularFile(c.path, c.limit), "12345");
      continue;
    }
    try {
      engine::ReadRegularFile(c.path, c.limit);
      ADD_FAILURE() << "read";
    } catch (const engine::StorageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos) << "names the file";
    }
  }
  engine::Storage storage(dir);
  // Storage turns the refusal of the FIFO into an empty optional, the same answer as for a missing
  // file.
  EXPECT_EQ(storage.ReadAll("fifo"), std::nullopt);
}

TEST_F(StorageFixture, OneGameAtATimeLocksTheDataDirectory) {
  fs::create_directories(dir);
  {
    engine::DataDirectoryLock first(dir);
    try {
      // The second lock must fail even within one process, so a lock owned by the process as a
      // whole, such as a POSIX record lock, would not do.
      engine::DataDirectoryLock second(dir);
      ADD_FAILURE() << "locked twice";
    } catch (const engine::DataDirectoryInUse& e) {
      EXPECT_NE(std::string(e.what()).find("'" + dir.string() + "' is in use"), std::string::npos)
          << e.what();
    }
  }
  engine::DataDirectoryLock again(dir);  // released with its holder
}

TEST(LogTest, LinesEscapeBytesThatAreNotUtf8AndControlCharacters) {
  // A newline is escaped so that one message stays on one line, while a tab is kept. C0 AF is a
  // two-byte form of "/", and ED A0 80 encodes the surrogate U+D800; both are invalid UTF-8. The
  // literals are split before "e" because a hex escape would otherwise take that letter as another
  // digit.
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain text", "plain text"},
      {"gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x8E\x88",
       "gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x8E\x88"},  // valid UTF-8 stays
      {"bad \xFF\xC3 end", "bad \\xFF\\xC3 end"},
      {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},
      {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
      {"cut \xE2\x82", "cut \\xE2\\x82"},
      {"line\nbreak\x1B[31m\ttab", "line\\x0Abreak\\x1B[31m\ttab"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::Log::Escaped(c.in), c.out) << c.in;
}

// Environment variables belong to the whole process, so each is unset after use to keep it from
// reaching later checks and tests.
TEST(StorageDirectory, ExplicitThenEnvironmentThenXdg) {
  EXPECT_EQ(engine::Storage::ResolveDataDirectory(std::string("/tmp/x")), fs::path("/tmp/x"));
  ::setenv("BAZAAR_DATA_DIR", "/tmp/from-env", 1);
  EXPECT_EQ(engine::Storage::ResolveDataDirectory(std::nullopt), fs::path("/tmp/from-env"));
  ::unsetenv("BAZAAR_DATA_DIR");
  ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  // The general XDG directory gets a subfolder for the game, whereas the explicit path and the
  // game's own variable are used as they are.
  EXPECT_EQ(engine::Storage::ResolveDataDirectory(std::nullopt), fs::path("/tmp/xdg/riverside-bazaar"));
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
