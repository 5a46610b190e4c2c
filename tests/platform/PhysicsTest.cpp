/*
 * Checks the 2D ray and point queries against box colliders in a small world, then checks that a
 * frozen snapshot of the colliders gives the same answers as the live queries. Each test starts
 * with an empty world, fills it through the fixture's helper or by hand, and compares the returned
 * collider by address or by object name. The last test drives live, snapshot and paired rays from
 * one random sequence, so all three see the same inputs.
 */
#include <gtest/gtest.h>

#include <random>
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

#include "platform/physics/ColliderSnapshot.h"
#include "platform/physics/Physics2D.h"

namespace engine {
namespace {

class PhysicsTest : public ::testing::Test {
 protected:
  // The size is the full width and height around the centre: {4, 0} with {2, 2} spans x from 3 to
  // 5. Tests keep the returned reference to compare its address with a hit's collider.
  BoxCollider2D& Box(const char* name, Vector2 center, Vector2 size, int layer = 0) {
    GameObject& o = world.CreateObject(name);
    o.SetPosition({center.x, center.y, 0});
    o.layer = layer;
    auto& c = o.AddComponent<BoxCollider2D>();
    c.size = size;
    return c;
  }
  // Must stay declared above the world, whose initializer uses it.
  FakeWallClock clock;
  World world{clock};
};

TEST_F(PhysicsTest, RayFindsTheNearestBoxAlongItsDirection) {
  Box("far", {10, 0}, {2, 2});
  auto& nearBox = Box("near", {4, 0}, {2, 2});
  Box("behind", {-4, 0}, {2, 2});
  const RaycastHit2D hit = Physics2D::Raycast(world, {0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, &nearBox);
  EXPECT_FLOAT_EQ(hit.distance, 3.0f);
  EXPECT_FLOAT_EQ(hit.point.x, 3.0f);
  // The normal points out of the face that was hit, back against the ray.
  EXPECT_EQ(hit.normal, (Vector2{-1, 0}));
}

TEST_F(PhysicsTest, RayStartingInsideABoxHitsItAtDistanceZero) {
  auto& around = Box("around", {0, 0}, {4, 4});
  Box("ahead", {1.5f, 0}, {0.5f, 0.5f});  // nearer face than around's, but the start is inside `around`
  const RaycastHit2D hit = Physics2D::Raycast(world, {0.5f, 0.0f}, {1, 0}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, &around);
  EXPECT_EQ(hit.distance, 0.0f);
  EXPECT_EQ(hit.point, (Vector2{0.5f, 0.0f}));
}

TEST_F(PhysicsTest, LayerMaskAndDistanceLimitFilterHits) {
  Box("walker", {3, 0}, {1, 1}, /*layer=*/8);
  auto& shop = Box("shop", {6, 0}, {1, 1}, /*layer=*/9);
  // The mask holds one bit per layer, so 1 << 9 looks past the walker standing in front of the
  // shop.
  EXPECT_EQ(Physics2D::Raycast(world, {0, 0}, {1, 0}, Physics2D::Infinity, 1 << 9).collider, &shop);
  EXPECT_EQ(
      Physics2D::Raycast(world, {0, 0}, {1, 0}, Physics2D::Infinity, 1 << 8).collider->gameObject().name(),
      "walker");
  EXPECT_FALSE(Physics2D::Raycast(world, {0, 0}, {1, 0}, 2.0f));  // walker's face is at 2.5
  // The limit is inclusive: the face at 3 - 0.5 = 2.5 still counts.
  EXPECT_TRUE(Physics2D::Raycast(world, {0, 0}, {1, 0}, 2.5f));
  EXPECT_FALSE(Physics2D::Raycast(world, {0, 0}, {1, 0}, Physics2D::Infinity, 1 << 3));
  // The ignore-raycast layer takes no part in default queries.
  Box("ignored", {1, 0}, {1, 1}, Physics2D::IgnoreRaycastLayer);
  // The ignored box starts at x = 0.5, well before the walker's face at 2.5, so only its layer
  // keeps it from being the hit.
  EXPECT_EQ(Physics2D::Raycast(world, {0, 0}, {1, 0}).collider->gameObject().name(), "walker");
}

TEST_F(PhysicsTest, DiagonalAndAxisParallelRaysAndMisses) {
  Box("box", {5, 5}, {2, 2});
  const RaycastHit2D diag = Physics2D::Raycast(world, {0, 0}, {1, 1});
  ASSERT_TRUE(diag);
  // The distance is in world units even though {1, 1} is not of unit length: the corner (4, 4) is
  // 4 * sqrt(2) away, not 4.
  EXPECT_NEAR(diag.distance, 4.0f * std::sqrt(2.0f), 1e-4f);
  EXPECT_FALSE(Physics2D::Raycast(world, {0, 0}, {1, 0}));       // passes below
  EXPECT_FALSE(Physics2D::Raycast(world, {5, 0}, {0, -1}));      // points away
  EXPECT_TRUE(Physics2D::Raycast(world, {4, 0}, {0, 1}));        // grazes the left edge
  EXPECT_FALSE(Physics2D::Raycast(world, {0, 0}, {0, 0}));       // zero direction outside: point query
  EXPECT_TRUE(Physics2D::Raycast(world, {5.5f, 4.5f}, {0, 0}));  // zero direction inside
}

TEST_F(PhysicsTest, PointQueriesFollowHierarchyScaleAndEnabling) {
  GameObject& parent = world.CreateObject("parent");
  parent.SetPosition({10, 0, 0});
  parent.SetLocalScale({2, 2, 1});
  GameObject& child = parent.CreateChild("coin");
  child.SetLocalPosition({1, 0, 0});
  auto& c = child.AddComponent<BoxCollider2D>();
  c.offset = {0.5f, 0};
  c.size = {1, 1};  // world box: centre (12, 0), 2 x 2
  EXPECT_EQ(Physics2D::OverlapPoint(world, {12.9f, 0.9f}), &c);
  EXPECT_EQ(Physics2D::OverlapPoint(world, {13.1f, 0.0f}), nullptr);
  child.SetActive(false);
  EXPECT_EQ(Physics2D::OverlapPoint(world, {12, 0}), nullptr);
  child.SetActive(true);
  Box("overlapping", {12, 0}, {1, 1});
  EXPECT_EQ(Physics2D::OverlapPointAll(world, {12, 0}).size(), 2u);
  world.Destroy(child);
  // The count is taken after a step, so nothing here tells whether a destroyed collider still
  // answers before one.
  world.Step(0.1f);
  EXPECT_EQ(Physics2D::OverlapPointAll(world, {12, 0}).size(), 1u);
}

TEST_F(PhysicsTest, SnapshotAnswersLikeTheLiveQueries) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> x(-5, 5), y(-30, 30), size(0.1f, 3.0f);
  for (int i = 0; i < 120; ++i)
    Box("box", {x(random), y(random)}, {size(random), size(random)}, 8 + i % 3);
  // The random boxes reach at most y = 30 + 1.5, so the twins at 40 stand clear of them.
  Box("twin a", {0, 40}, {1, 1});  // equal distances: the one enabled first wins
  Box("twin b", {0, 40}, {1, 1});
  const ColliderSnapshot snapshot(world, Physics2D::AllLayers);
  EXPECT_EQ(snapshot.size(), 122u);
  std::uniform_int_distribution<int> pick(0, 3);
  const float distances[] = {0.5f, 2.0f, 10.0f, Physics2D::Infinity};
  for (int i = 0; i < 2000; ++i) {
    const Vector2 origin{x(random), y(random)};
    Vector2 dir{x(random), y(random)};
    if (i % 10 == 0) dir = {};
    if (i % 10 == 1) dir = {0, -1};
    const float distance = distances[pick(random)];
    // The remainders 1 and 2 select layers 9 and 10 alone; layer 8 is met only through the
    // all-layers mask.
    const int mask = i % 3 == 0 ? Physics2D::AllLayers : 1 << (8 + i % 3);
    const RaycastHit2D live = Physics2D::Raycast(world, origin, dir, distance, mask);
    const RaycastHit2D frozen = snapshot.Raycast(origin, dir, distance, mask);
    // On a miss both colliders must be null, so this also catches a hit that only one side
    // reports.
    ASSERT_EQ(live.collider, frozen.collider) << "ray " << i;
    if (live) {
      ASSERT_FLOAT_EQ(live.distance, frozen.distance) << "ray " << i;
    }
    // The pair walk answers each of its rays exactly as a ray of its own; the second origin is near
    // the first (a walker's two sides) or anywhere.
    const Vector2 other =
        i % 2 == 0 ? Vector2{origin.x + 0.4f, origin.y - 0.3f} : Vector2{x(random), y(random)};
    const auto pair = snapshot.RaycastPair(origin, other, dir, distance, mask);
    const RaycastHit2D alone = snapshot.Raycast(other, dir, distance, mask);
    ASSERT_EQ(pair[0].collider, frozen.collider) << "ray " << i;
    ASSERT_EQ(pair[1].collider, alone.collider) << "ray " << i;
    // Compared exactly and on misses too, so a missed ray must carry the same distance, point and
    // normal from either call.
    ASSERT_EQ(pair[0].distance, frozen.distance) << "ray " << i;
    ASSERT_EQ(pair[1].distance, alone.distance) << "ray " << i;
    ASSERT_EQ(pair[1].point, alone.point) << "ray " << i;
    ASSERT_EQ(pair[1].normal, alone.normal) << "ray " << i;
  }
  // The ray ends at y = 35, above the random boxes, so just the twins are in reach, both with
  // their top face 4.5 away.
  EXPECT_EQ(snapshot.Raycast({0, 45}, {0, -1}, 10).collider->gameObject().name(), "twin a");
}

}  // namespace
}  // namespace engine
