#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "state/SlotBook.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class Stall final : public engine::Component, public BuildingInterface {
 public:
  explicit Stall(int s) : slot(s) {}
  int BuildingSlot() const override { return slot; }
  int slot;
};

// A booked workshop is found until it is replaced, cleared, switched off, destroyed or moved to
// another slot; a removed one reads as gone, also when a new object takes its memory.
TEST(SlotBookTest, FindsOnlyTheWorkshopThatStillStandsInTheSlot) {
  engine::FakeWallClock wall;
  engine::World world(wall);
  SlotBook book;
  auto& first = world.CreateObject("first").AddComponent<Stall>(2);
  auto& second = world.CreateObject("second").AddComponent<Stall>(2);
  world.Step(kFrame);

  EXPECT_EQ(book.At(2), nullptr);
  EXPECT_EQ(book.At(-1), nullptr);
  EXPECT_EQ(book.At(40), nullptr);
  book.Place(2, first);
  EXPECT_EQ(book.At(2), &first);
  EXPECT_EQ(book.At(1), nullptr);
  book.Place(2, second);  // replaced
  EXPECT_EQ(book.At(2), &second);

  second.gameObject().SetActive(false);
  EXPECT_EQ(book.At(2), nullptr);
  second.gameObject().SetActive(true);
  second.slot = 3;  // it counts itself elsewhere now
  EXPECT_EQ(book.At(2), nullptr);
  second.slot = 2;
  EXPECT_EQ(book.At(2), &second);

  world.Destroy(second.gameObject());
  EXPECT_EQ(book.At(2), nullptr);  // being destroyed
  world.Step(kFrame);
  world.CreateObject("newcomer").AddComponent<Stall>(2);
  world.Step(kFrame);
  EXPECT_EQ(book.At(2), nullptr);  // removed: gone, whatever took its place

  book.Place(2, first);
  book.Clear(2);
  EXPECT_EQ(book.At(2), nullptr);
}

}  // namespace
