#include "market/VisitorPaths.h"

#include <initializer_list>
#include <string>

#include "market/Building.h"
#include "market/VisitorLayout.h"
#include "platform/core/GameObject.h"

namespace VisitorPaths {

namespace {

namespace V = VisitorLayout;

engine::GameObject* Path(engine::GameObject& parent, const char* name,
                         std::initializer_list<engine::Vector3> nodes) {
  engine::GameObject& path = parent.CreateChild(name);
  int i = 0;
  for (const engine::Vector3& p : nodes)
    path.CreateChild("Node" + std::to_string(i++)).SetLocalPosition(p);
  return &path;
}

}  // namespace

// A walker's path turns every segment axis-parallel, keeping the lane of the point before it; so each
// path reaches a new lane only by a segment that is mostly sideways.
void Build(engine::GameObject& workshop, Building& b) {
  // Down the queue lane, then right to the counter.
  b.QueuePath = Path(
      workshop, "QueuePath",
      {{V::QueueLaneX, V::QueueEntryY, 0}, {V::QueueLaneX, V::CounterY, 0}, {V::CounterX, V::CounterY, 0}});
  // From the counter down below the queue, back into the queue lane, and on towards the next slot
  // (the last workshop's visitors take only the first two nodes).
  b.ExitPath = Path(workshop, "ExitPath",
                    {{V::CounterX, V::BelowCounterY, 0},
                     {V::QueueLaneX, V::BelowCounterY, 0},
                     {V::QueueLaneX, V::LeaveSlotY, 0}});
  // Below the counter into the exit lane: from the counter (no stock), the end of the exit path (a full
  // queue ahead) or the last workshop.
  b.ExitMarketPath = Path(workshop, "ExitMarketPath",
                          {{V::CounterX, V::BelowCounterY, 0}, {V::ExitLaneX, V::BelowCounterY, 0}});
  b.ExitMarketLastBuildingPath =
      Path(workshop, "ExitMarketLastBuildingPath",
           {{V::CounterX, V::BelowCounterY, 0}, {V::ExitLaneX, V::BelowCounterY, 0}});
  // Out of the queue's tail (or away from a full queue's entry): straight across into the exit lane.
  // Never up the queue lane: that is where the next visitors come down, and the walkers' look-ahead
  // cannot untangle a column coming down against one going up. A walker's first segment keeps the
  // larger of its two moves, so the node sits between the entry and a full queue's tail: from both, the
  // way across is longer than the way up or down.
  b.EarlyExitMarketPath = Path(workshop, "EarlyExitMarketPath", {{V::ExitLaneX, V::QueueSideStepY, 0}});
}

}  // namespace VisitorPaths
