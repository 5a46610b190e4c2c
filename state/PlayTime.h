#pragma once
// Seconds played in total (`GameData.runtime`). Accumulated in double, so that adding a frame still
// counts after weeks of play (a float stops moving at about 2^21 s at 30 frames a second); the save
// keeps the float it always held, made from the double only when the record is written. Reads as
// that float wherever the game compares play time with its thresholds.

class PlayTime {
 public:
  constexpr PlayTime() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): the saved float, or a value set by a migration or a test
  constexpr PlayTime(float seconds) : _seconds(static_cast<double>(seconds)) {}
  // NOLINTNEXTLINE(google-explicit-constructor): the saved form
  constexpr operator float() const { return static_cast<float>(_seconds); }

  constexpr double seconds() const { return _seconds; }
  constexpr PlayTime& operator+=(double frameSeconds) {
    _seconds += frameSeconds;
    return *this;
  }

 private:
  double _seconds = 0.0;
};
