#pragma once
// The file of a recorded run (`bazaar --record-actions FILE`), read back by `--replay-actions FILE`:
// JSON lines. The first says how the run began (the shared random source's seed, the wall clock at
// the start, the variant); then, in the order they happened, one line per action the market's model
// executed (the model's own line, with where in its frame the action came: the frame step and the
// component's creation order), one per time away (the app paused while the wall clock moved on) and
// one each time a dialog opened or the last one closed (an open dialog holds back a workshop's new
// look and the tips, so a replay holds them back at the same moments); the last line holds the frame
// the run ended after.
//
//   {"actions":"riverside-bazaar","version":1,"seed":77,"wallClock":133...,"variant":"Base"}
//   {"frame":812,"action":"upgrade","slot":0,"kind":"unitPrice","count":1,"at":["update",1520]}
//   {"frame":812,"modal":false,"at":["update",1520]}
//   {"frame":6000,"away":1800000000}
//   {"frame":18000,"end":true}

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/Action.h"
#include "platform/core/World.h"

namespace autoplay {

// How the recorded run began: a replay starts the same way.
struct ActionLogStart {
  std::int32_t seed = 0;       // of the shared random source
  std::int64_t wallClock = 0;  // file time ticks at the start
  std::string variant;         // the balancing variant the run played
};

struct ActionLogEntry {
  enum class Kind { action, away, modal, end };
  Kind kind = Kind::action;
  std::int64_t frame = 0;        // the game clock's frame (between frames: the one just run)
  engine::World::FramePoint at;  // an action's or a dialog change's point in its frame
  model::Action action;
  bool modalOpen = false;      // a dialog change: whether one is open after it
  std::int64_t awayTicks = 0;  // time away: how far the wall clock moved on, in file time ticks
};

struct ActionLog {
  ActionLogStart start;
  std::vector<ActionLogEntry> entries;  // the end entry last, when the run ended cleanly
  std::optional<std::int64_t> endFrame() const;
};

// A file that is no action log, or a line that is no entry. The message names the file and line.
class ActionLogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string StartLine(const ActionLogStart& start);
std::string ActionLine(std::int64_t frame, engine::World::FramePoint at, const model::Action& action);
std::string AwayLine(std::int64_t frame, std::int64_t awayTicks);
std::string ModalLine(std::int64_t frame, engine::World::FramePoint at, bool open);
std::string EndLine(std::int64_t frame);

// Reads a whole log; `name` names the file in errors. Entries must keep to the order of frames, and
// nothing may follow the end line.
ActionLog ParseActionLog(std::string_view text, std::string_view name);

// "update 1520" for messages.
std::string PointText(engine::World::FramePoint at);

}  // namespace autoplay
