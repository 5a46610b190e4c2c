#pragma once
// Layout numbers of the visitors, in world units (the rest of the market's are in MarketLayout.h).

namespace VisitorLayout {

// The walker's box: taller than wide, standing on the feet (the object's position), so the look-ahead
// rays always start outside the walker's own box.
inline constexpr float BoxWidth = 0.3f;
inline constexpr float BoxHeight = 0.62f;
// Length of the look-ahead rays: the gap a walker keeps to the one in front.
inline constexpr float LookAhead = 0.14f;
// Above the feet: the joker's coin, the bubbles, the celebration sparks.
inline constexpr float CoinY = 1.12f;
inline constexpr float CoinSize = 0.34f;
inline constexpr float BubbleX = 0.32f;
inline constexpr float BubbleY = 1.18f;
inline constexpr float BubbleWidth = 0.5f;
inline constexpr float ParticlesY = 0.9f;

// The visitors' paths at a workshop, in units from the workshop's pivot (see VisitorPaths.h). Three
// lanes run down the street: the queue lane (right), the exit lane (left), and the counter beside the
// queue lane. They are far enough apart that the look-ahead rays of one lane never see the boxes of the
// next, with the sideways walking offset (up to 0.15) included.
inline constexpr float QueueLaneX = -2.68f;
inline constexpr float ExitLaneX = -3.13f;
inline constexpr float CounterX = -2.3f;  // left of the stall's counter, outside the workshop's look
inline constexpr float CounterY = 0.75f;
inline constexpr float QueueEntryY = 4.2f;      // where the queue lane enters the slot
inline constexpr float BelowCounterY = -0.05f;  // leaving the counter downwards, below the queue
inline constexpr float LeaveSlotY = -0.6f;      // above the next slot's queue entry (4.2 − 5)
inline constexpr float QueueSideStepY = 4.0f;   // where a visitor giving up steps across into the exit lane

// Entry and exit, relative to the street above slot 0 (the first workshop's queue entry): the gate
// where visitors appear, and how far below the last slot the exit path leads off the market.
inline constexpr float GateAboveStreet = 3.2f;
// The entry path ends this far above the queue's entry: the walking offset (up to 0.15) pushes the end
// of a path on in the direction of travel, and a visitor arriving below the queue's first node would
// turn back up into the ones coming down behind it.
inline constexpr float StreetAboveQueue = 0.15f;
inline constexpr float ExitBelowSlots = 4.0f;

}  // namespace VisitorLayout
