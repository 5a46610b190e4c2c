#pragma once
// The file operations the save files need, so tests can put a failing disk underneath.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Storage.h"

class SaveStorage {
 public:
  virtual ~SaveStorage() = default;
  // Whether anything is at the name: a file, a directory, a FIFO, a link (dangling ones too).
  virtual bool Exists(std::string_view name) const = 0;
  // The whole file, or nullopt when it cannot be read.
  virtual std::optional<std::string> ReadAll(std::string_view name) const = 0;
  // Why ReadAll gives nothing for the name ("... is a FIFO, not a file"), for the log.
  virtual std::string WhyUnreadable(std::string_view /*name*/) const { return "the file cannot be read"; }
  // Replaces the file so that a crash leaves the old or the new contents; throws on failure.
  virtual void WriteAtomic(std::string_view name, std::string_view bytes) = 0;
  // Renames inside the data directory; throws on failure.
  virtual void Move(std::string_view from, std::string_view to) = 0;
  virtual void Delete(std::string_view name) = 0;
  // Whether the writes so far are stored for good: nullopt while the platform is still storing them
  // (the browser copies its files into IndexedDB), "" once they are, else why not.
  virtual std::optional<std::string> WritesStored() const { return std::string(); }
};

// The data directory of the engine.
class EngineSaveStorage : public SaveStorage {
 public:
  explicit EngineSaveStorage(engine::Storage& storage) : _storage(storage) {}
  bool Exists(std::string_view name) const override {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(_storage.PathOf(name), ec));
  }
  std::optional<std::string> ReadAll(std::string_view name) const override { return _storage.ReadAll(name); }
  std::string WhyUnreadable(std::string_view name) const override {
    try {
      engine::ReadRegularFile(_storage.PathOf(name), engine::MaxDataFileBytes);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "the file cannot be read";
  }
  void WriteAtomic(std::string_view name, std::string_view bytes) override {
    _storage.WriteAtomic(name, bytes);
  }
  void Move(std::string_view from, std::string_view to) override { _storage.Move(from, to); }
  void Delete(std::string_view name) override { _storage.Delete(name); }
  std::optional<std::string> WritesStored() const override { return _storage.WritesStored(); }

 private:
  engine::Storage& _storage;
};
