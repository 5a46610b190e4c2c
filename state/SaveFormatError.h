#pragma once
// A save file that cannot be read: not the binary container, or JSON that does not fit the record.

#include <stdexcept>

class SaveFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A save written by a newer version of the game: it is never loaded or overwritten by this one.
class NewerSaveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
