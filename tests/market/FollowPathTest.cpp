// The path walker: building paths, one frame of movement, facing, and the look-ahead between walkers.

#include <cmath>
#include <vector>

#include "WalkerFixture.h"
#include "platform/core/Log.h"

namespace {

using markettest::kFrame;
using markettest::kWalkerLayer;
using Dir = FollowPath::WalkingDirection;

class FollowPathTest : public markettest::WalkerFixture {};

void ExpectPoints(const std::vector<engine::Vector3>& actual,
                  std::initializer_list<engine::Vector3> expected) {
  ASSERT_EQ(actual.size(), expected.size());
  std::size_t i = 0;
  for (const engine::Vector3& e : expected) {
    EXPECT_NEAR(actual[i].x, e.x, 1e-5f) << "point " << i;
    EXPECT_NEAR(actual[i].y, e.y, 1e-5f) << "point " << i;
    ++i;
  }
}

TEST_F(FollowPathTest, PathsTakeTheNodesInEitherDirectionAndPushCornersByTheOffset) {
  auto& path = Path("Path", {{0, 0, 0}, {0, -5, 0}, {5, -5, 0}});
  FollowPath& w = Walker("W", {0.1f, 0, 0}, false);

  w.Init(&path, false, FollowPath::NoLayer, 0, FollowPath::LastNode, 1);
  ExpectPoints(w.nodes(), {{0.1f, 0, 0}, {0, 0, 0}, {0, -5, 0}, {5, -5, 0}});
  w.Init(&path, false, FollowPath::NoLayer, FollowPath::LastNode, 0, -1);
  ExpectPoints(w.nodes(), {{0.1f, 0, 0}, {5, -5, 0}, {0, -5, 0}, {0, 0, 0}});
  w.Init(&path, false, FollowPath::NoLayer, 1, 1, 0);  // no direction: only the first point
  ExpectPoints(w.nodes(), {{0.1f, 0, 0}});

  // With an offset the segments become axis-parallel and every corner moves on by it.
  w.SetOffset(0.1f);
  w.Init(&path, false, kWalkerLayer, 1, FollowPath::LastNode, 1);
  ExpectPoints(w.nodes(), {{0.1f, 0, 0}, {0.1f, -5.1f, 0}, {5.1f, -5.1f, 0}});
  EXPECT_EQ(w.nextIndex(), 0);
  EXPECT_EQ(w.layer(), kWalkerLayer);

  // A given first point replaces the walker's position; initPosition puts the walker there.
  w.SetOffset(0.0f);
  w.Init(&path, true, FollowPath::NoLayer, 2, 2, 1, {3, 3, 0});
  ExpectPoints(w.nodes(), {{3, 3, 0}, {5, -5, 0}});
  EXPECT_EQ(w.gameObject().position(), (engine::Vector3{3, 3, 0}));
  EXPECT_EQ(w.firstNodePosition(), (engine::Vector3{3, 3, 0}));
}

TEST_F(FollowPathTest, MovementPassesPointZeroFirstAndArrivesOnTheLastPoint) {
  auto& path = Path("Path", {{0, -1, 0}});
  FollowPath& w = Walker("W", {0, 0, 0}, false);
  w.SetSpeed(3.0f);  // 0.1 units per frame
  w.Init(&path, false, FollowPath::NoLayer, 0, FollowPath::LastNode, 1);

  world.Step(kFrame);
  EXPECT_FALSE(w.Move());  // passes point 0 (its own position) and moves by 0
  EXPECT_EQ(w.gameObject().position(), (engine::Vector3{0, 0, 0}));
  EXPECT_EQ(w.nextIndex(), 1);

  int frames = 1;
  bool arrived = false;
  while (!arrived && frames < 100) {
    world.Step(kFrame);
    arrived = w.Move();
    ++frames;
  }
  EXPECT_TRUE(arrived);
  EXPECT_EQ(w.gameObject().position(), (engine::Vector3{0, -1, 0}));
  EXPECT_EQ(frames, 11);  // one frame to pass point 0, then ten of 0.1 units (the last one snaps)
  EXPECT_EQ(w.walkingDirection(), Dir::down);

  // Standing on the last point: true every frame, without moving or walking.
  for (int i = 0; i < 3; ++i) {
    world.Step(kFrame);
    EXPECT_TRUE(w.Move());
  }
  EXPECT_FALSE(w.walking());
  EXPECT_EQ(w.walkingDirection(), Dir::down);

  // A path of the walker's own position only is done at once; a path of none never is.
  FollowPath& alone = Walker("Alone", {4, 4, 0}, false);
  EXPECT_FALSE(alone.Move());
  alone.Init(nullptr, false, FollowPath::NoLayer, 0, 0, 1);
  EXPECT_TRUE(alone.Move());
}

TEST_F(FollowPathTest, AWalkerStandingOnItsTargetKeepsItsFacingAndStaysFinite) {
  for (bool box : {false, true}) {
    SCOPED_TRACE(box ? "with look-ahead" : "without look-ahead");
    auto& path = Path("Counter", {{2, 0, 0}});
    FollowPath& w = Walker("W", {2, 0, 0}, box);
    w.Init(&path, false, kWalkerLayer, 0, 0, 1);
    w.UpdateWalkingAnimation(false, Dir::right);
    world.Step(kFrame);
    EXPECT_FALSE(w.Move());  // passes point 0, its own position
    for (int i = 0; i < 5; ++i) {
      world.Step(kFrame);
      EXPECT_TRUE(w.Move());
    }
    const engine::Vector3 p = w.gameObject().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_EQ(p, (engine::Vector3{2, 0, 0}));
    EXPECT_EQ(w.walkingDirection(), Dir::right);
    EXPECT_FALSE(w.walking());
    world.Destroy(w.gameObject());
    world.Destroy(path);
    world.Step(kFrame);
  }
}

TEST_F(FollowPathTest, FacingShowsOneViewAndTheWalkingParameterFollowsTheVariant) {
  FollowPath& w = Walker("W", {0, 0, 0}, false);
  w.animationSpeedFactor = 1.5f;
  auto& path = Path("Path", {{0, 0, 0}});
  w.Init(&path, false, FollowPath::NoLayer, 0, 0, 1);
  world.Step(kFrame);  // the animators enter their default states
  CharacterSetup& c = *w.characterSetup;

  w.UpdateWalkingAnimation(true, Dir::left);
  EXPECT_TRUE(c.left()->activeSelf());
  EXPECT_FALSE(c.right()->activeSelf() || c.up()->activeSelf() || c.down()->activeSelf());
  EXPECT_TRUE(AnimatorOf(c.left()).GetBool("walking"));  // classic variant (no variant installed)
  EXPECT_FLOAT_EQ(AnimatorOf(c.up()).speed, 1.5f);

  w.UpdateWalkingAnimation(false, Dir::none);  // keeps the facing
  EXPECT_EQ(w.walkingDirection(), Dir::left);
  EXPECT_TRUE(c.left()->activeSelf());
  EXPECT_FALSE(AnimatorOf(c.left()).GetBool("walking"));
  EXPECT_FLOAT_EQ(AnimatorOf(c.up()).speed, 1.0f);

  w.UpdateWalkingAnimation(true, Dir::up);
  EXPECT_TRUE(c.up()->activeSelf());
  EXPECT_FALSE(c.left()->activeSelf());

  // Celebrations play on the side view that is shown, and not at all while facing up or down.
  w.PlayPurchaseCelebration("Cheerful Jump", 0.0f);
  EXPECT_EQ(w.GetAnimatorStateInfo().name, "Side Idle");
  w.UpdateWalkingAnimation(false, Dir::right);
  w.PlayPurchaseCelebration("Cheerful Jump", 1.0f);
  EXPECT_EQ(w.GetAnimatorStateInfo().name, "Cheerful Jump");
  EXPECT_FLOAT_EQ(w.GetAnimatorStateInfo().normalizedTime, 0.5f);
}

TEST_F(FollowPathTest, InitWithACharacterLackingAViewKeepsTheOldPointsFromTheStart) {
  auto& path = Path("Path", {{0, -3, 0}, {0, -6, 0}});
  FollowPath& w = Walker("W", {0, 0, 0}, false);
  w.Init(&path, false, FollowPath::NoLayer, 0, FollowPath::LastNode, 1);
  w.SetNextIndex(2);
  auto* views = dynamic_cast<CharacterViews*>(w.characterSetup);
  views->upDirection = nullptr;
  engine::Log::SetMinimumLevel(engine::Log::Level::Error);
  w.Init(&path, false, FollowPath::NoLayer, 1, 1, 1, {9, 9, 0});
  EXPECT_EQ(w.nextIndex(), 0);
  ExpectPoints(w.nodes(), {{0, 0, 0}, {0, -3, 0}, {0, -6, 0}});
}

// Walks both walkers for `frames` frames; returns how many frames had exactly one of them moving.
int StepPair(engine::World& world, FollowPath& a, FollowPath& b, int frames, bool& bothArrived,
             bool blocking) {
  int exactlyOne = 0;
  bool aDone = false, bDone = false;
  for (int i = 0; i < frames; ++i) {
    world.Step(kFrame);
    const engine::Vector3 pa = a.gameObject().position(), pb = b.gameObject().position();
    aDone = a.Move();
    bDone = b.Move();
    const bool aMoved = !(a.gameObject().position() == pa), bMoved = !(b.gameObject().position() == pb);
    if (aMoved != bMoved) ++exactlyOne;
    if (blocking && aMoved && bMoved) ADD_FAILURE() << "both moved in frame " << i;
  }
  bothArrived = aDone && bDone;
  return exactlyOne;
}

TEST_F(FollowPathTest, OfTwoWalkersHeadOnExactlyOneMovesEachFrameAndBothGetThrough) {
  auto& east = Path("East", {{3, 0, 0}});
  auto& west = Path("West", {{-3, 0, 0}});
  FollowPath& a = Walker("A", {-0.4f, 0, 0}, true);
  FollowPath& b = Walker("B", {0.4f, 0, 0}, true);
  a.Init(&east, false, kWalkerLayer, 0, 0, 1);
  b.Init(&west, false, kWalkerLayer, 0, 0, 1);
  world.Step(kFrame);
  a.Move();  // both pass their own positions
  b.Move();

  bool arrived = false;
  // Face to face one waits and the other goes on (through it: the one going on sees no walker that
  // recorded it), until they have passed each other after eight frames.
  const int oneMoving = StepPair(world, a, b, 7, arrived, true);
  EXPECT_EQ(oneMoving, 7);
  StepPair(world, a, b, 200, arrived, false);
  EXPECT_TRUE(arrived);
}

TEST_F(FollowPathTest, ThreeWalkersInARingWaitUntilOneOfThemIsGone) {
  // A triangle of side 0.7; each one walks along its side towards the next one's place.
  auto& toB = Path("ToB", {{4, 0, 0}});
  auto& toC = Path("ToC", {{0.7f - 2.0f, 3.464f, 0}});
  auto& toA = Path("ToA", {{0.35f - 2.0f, 0.606f - 3.464f, 0}});
  FollowPath& a = Walker("A", {0, 0, 0}, true);
  FollowPath& b = Walker("B", {0.7f, 0, 0}, true);
  FollowPath& c = Walker("C", {0.35f, 0.606f, 0}, true);
  for (FollowPath* w : {&a, &b, &c})
    w->maxDistanceToCollider = 0.5f;
  a.Init(&toB, false, kWalkerLayer, 0, 0, 1);
  b.Init(&toC, false, kWalkerLayer, 0, 0, 1);
  c.Init(&toA, false, kWalkerLayer, 0, 0, 1);
  const engine::Vector3 pa = a.gameObject().position(), pb = b.gameObject().position(),
                        pc = c.gameObject().position();
  for (int i = 0; i < 60 * 30; ++i) {  // a minute: nobody moves
    world.Step(kFrame);
    a.Move();
    b.Move();
    c.Move();
  }
  EXPECT_EQ(a.gameObject().position(), pa);
  EXPECT_EQ(b.gameObject().position(), pb);
  EXPECT_EQ(c.gameObject().position(), pc);
  EXPECT_FALSE(a.walking() || b.walking() || c.walking());

  world.Destroy(b.gameObject());  // the stuck one is taken out of the market
  world.Step(kFrame);
  world.Step(kFrame);
  a.Move();
  c.Move();
  EXPECT_FALSE(a.gameObject().position() == pa);
}

TEST_F(FollowPathTest, TheLookAheadSeesOnlyWalkersOnItsOwnLayer) {
  auto& east = Path("East", {{3, 0, 0}});
  FollowPath& w = Walker("W", {0, 0, 0}, true);
  // In the way: a walker on the sellers' layer, a box without a walker, and a walker on layer 9.
  FollowPath& seller = Walker("Seller", {0.5f, 0, 0}, true);
  seller.gameObject().layer = 3;
  engine::GameObject& crate = world.CreateObject("Crate");
  crate.layer = kWalkerLayer;
  crate.SetPosition({1.2f, 0, 0});
  crate.AddComponent<engine::BoxCollider2D>().size = {0.5f, 0.5f};
  FollowPath& other = Walker("Other", {1.9f, 0, 0}, true);
  other.gameObject().layer = 9;

  w.Init(&east, false, kWalkerLayer, 0, 0, 1);
  bool arrived = false;
  for (int i = 0; i < 60 && !arrived; ++i) {
    world.Step(kFrame);
    arrived = w.Move();
  }
  EXPECT_TRUE(arrived);

  // A walker built on the "sees nothing" layer walks through other walkers.
  auto& west = Path("West", {{-3, 0, 0}});
  FollowPath& blocker = Walker("Blocker", {-1, 0, 0}, true);
  blocker.Init(&west, false, kWalkerLayer, 0, 0, 0);
  FollowPath& ghost = Walker("Ghost", {0, 0, 0}, true);
  ghost.Init(&west, false, FollowPath::NoLayer, 0, 0, 1);
  arrived = false;
  for (int i = 0; i < 60 && !arrived; ++i) {
    world.Step(kFrame);
    arrived = ghost.Move();
  }
  EXPECT_TRUE(arrived);
}

}  // namespace
