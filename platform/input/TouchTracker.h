#pragma once
// Turns pointer events (mouse, touch screen, a test script) into per-frame touch records.
//
// Events arrive at any time between frames; BeginFrame(now) then reports every finger once:
// Began in the first frame after it went down, then Moved when its position changed since its last
// report or Stationary when not, and finally Ended or Canceled, after which it is gone. A finger that
// goes down and up between two frames is still reported as Began, and as Ended one frame later, so no
// tap is lost; one put down again before its lift was reported ends first and begins anew one frame
// later. Fingers are reported in the order they went down.

#include <vector>

#include "platform/input/Touch.h"

namespace engine {

class TouchTracker {
 public:
  void Down(int fingerId, Vector2 position, double time);
  void Move(int fingerId, Vector2 position, double time);
  void Up(int fingerId, Vector2 position, double time);
  void Cancel(int fingerId, double time);
  // Cancels every finger (focus loss).
  void CancelAll(double time);

  // Builds this frame's records from the events since the previous frame.
  void BeginFrame(double now);
  const std::vector<Touch>& touches() const { return _touches; }
  bool IsDown(int fingerId) const;
  // Current (latest event) position of a finger that is down or just lifted; false when unknown.
  bool PositionOf(int fingerId, Vector2& position) const;

 private:
  struct Finger {
    int id;
    Vector2 position;          // latest event position
    Vector2 reportedPosition;  // position at the last report
    double reportedTime;       // time of the last report (the down event before the first)
    bool reportedBegan = false;
    bool lifted = false;
    bool canceled = false;
    bool reportedEnd = false;  // Ended or Canceled went out this frame
  };
  Finger* FindFinger(int id);
  const Finger* FindFinger(int id) const;

  std::vector<Finger> _fingers;
  std::vector<Touch> _touches;
};

}  // namespace engine
