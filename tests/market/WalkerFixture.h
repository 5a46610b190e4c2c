/*
 * Builds node paths and path-following walkers for tests and wires their component pointers by
 * hand. Path lays out the nodes, Walker puts together one object with its optional parts, and View
 * and AnimatorOf make and read the animated children. The objects are created through the
 * fixture's own world, so the returned references are good only while that world lives.
 */
#pragma once
// Walkers on a bare world: a character with four views and animators, an optional look-ahead box.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "market/CooperativeWalker.h"
#include "market/FollowPath.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "presentation/CharacterSetup.h"

namespace markettest {

inline constexpr float kFrame = 1.0f / 30.0f;
inline constexpr int kWalkerLayer = 8;

class WalkerFixture : public ::testing::Test {
 protected:
  // A node parent with children at `points`.
  engine::GameObject& Path(const std::string& name, std::initializer_list<engine::Vector3> points) {
    engine::GameObject& parent = world.CreateObject(name);
    // The counter names the children Node0, Node1 and so on, in the order of the points.
    int i = 0;
    for (const engine::Vector3& p : points)
      parent.CreateChild("Node" + std::to_string(i++)).SetPosition(p);
    return parent;
  }

  // A walker at `at`; with `box` it carries a 0.5 x 0.5 collision box on the walker layer.
  FollowPath& Walker(const std::string& name, engine::Vector3 at, bool box, bool character = true) {
    engine::GameObject& o = world.CreateObject(name);
    o.SetPosition(at);
    o.layer = kWalkerLayer;
    auto& walker = o.AddComponent<FollowPath>();
    // The collider, the cooperative walker and the look-ahead distance go together; without the
    // box none of them is set here.
    if (box) {
      auto& collider = o.AddComponent<engine::BoxCollider2D>();
      collider.size = {0.5f, 0.5f};
      walker.boxCollider = &collider;
      walker.cooperativeWalker = &o.AddComponent<CooperativeWalker>();
      walker.maxDistanceToCollider = 0.3f;
    }
    if (character) {
      engine::GameObject& c = o.CreateChild("Character");
      auto& views = c.AddComponent<CharacterViews>();
      views.leftDirection = &View(c, "Left");
      views.rightDirection = &View(c, "Right");
      views.upDirection = &View(c, "Up");
      views.downDirection = &View(c, "Down");
      walker.characterSetup = &views;
    }
    walker.SetSpeed(3.0f);
    return walker;
  }

  static engine::GameObject& View(engine::GameObject& character, const std::string& name) {
    engine::GameObject& v = character.CreateChild(name);
    auto& animator = v.AddComponent<engine::Animator>();
    auto controller = std::make_shared<engine::AnimatorController>();
    // No transitions are declared, so nothing set up here moves a view out of its state. Cheerful
    // Jump lasts 2 s and does not loop.
    controller->State("Side Idle").State("Cheerful Jump", 2.0f, false);
    animator.controller = controller;
    return v;
  }

  static engine::Animator& AnimatorOf(engine::GameObject* view) {
    return *view->GetComponent<engine::Animator>();
  }

  // Declared before the world, which is built on it and must be destroyed first.
  engine::FakeWallClock wall;
  engine::World world{wall};
};

}  // namespace markettest
