#pragma once
// Moves a character along a path: turns the children of a node parent into a list of points, walks
// them at a set speed, keeps the character's facing and walking animation in step with the movement
// and reports when the last point is reached. With a collision box and a CooperativeWalker it looks
// ahead before each step and stops behind another walker on its layer (see Move).
//
// Visitors walk on MarketLayout::VisitorLayer; sellers and the boat use NoLayer and never wait.

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "state/SavedEnums.h"

namespace engine {
class BoxCollider2D;
class GameObject;
}  // namespace engine
class CharacterSetup;
class CooperativeWalker;

class FollowPath : public engine::Component {
 public:
  using WalkingDirection = ::WalkingDirection;
  // A layer no walker is on: a walker built with it has no look-ahead.
  static constexpr int NoLayer = -5;
  // Index of the last child of a node parent.
  static constexpr int LastNode = -1;

  // Scene settings.
  float animationSpeedFactor = 1.0f;   // animator speed of the views while walking (1 when standing)
  float maxDistanceToCollider = 0.5f;  // length of the look-ahead rays, units
  engine::BoxCollider2D* boxCollider = nullptr;    // without it: no look-ahead
  CooperativeWalker* cooperativeWalker = nullptr;  // without it: no look-ahead
  CharacterSetup* characterSetup = nullptr;        // the character's four views; may be set later

  int nextIndex() const { return _nextIndex; }
  void SetNextIndex(int index) { _nextIndex = index; }
  float offset() const { return _offset; }
  // Sideways offset applied to the next path built.
  void SetOffset(float offset) { _offset = offset; }
  float speed() const { return _speed; }
  void SetSpeed(float unitsPerSecond) { _speed = unitsPerSecond; }
  engine::Vector3 firstNodePosition() const { return _firstNodePosition; }
  bool walking() const { return _walking; }
  WalkingDirection walkingDirection() const { return _walkingDirection; }
  const std::vector<engine::Vector3>& nodes() const { return _nodes; }
  int layer() const { return _layerMask; }

  // Builds a path: the first point is `firstNodePosition` (the walker's own position when its x and y
  // are both 0), then the children of `nodeParent` from `initialIndex` to `targetIndex` (LastNode for
  // the last child), upwards for direction 1, downwards for −1, none otherwise; the sideways offset
  // pushes each corner on in the direction of travel. `initPosition` places the walker on point 0.
  // A character lacking a view's animator logs an error and keeps the previous points (from index 0).
  void Init(const engine::GameObject* nodeParent, bool initPosition, int layer, int initialIndex,
            int targetIndex, int direction, engine::Vector3 firstNodePosition = {});
  // One frame of movement by the frame time; true when the last point is reached (or stood on).
  bool Move();
  // Facing and walking animation; WalkingDirection::none keeps the facing.
  void UpdateWalkingAnimation(bool walking, WalkingDirection direction);
  // Plays a celebration clip from `fixedTime` on the side view that is shown.
  void PlayPurchaseCelebration(const std::string& clip, float fixedTime);
  // The state of the right view's animator (empty when there is none).
  engine::AnimatorStateInfo GetAnimatorStateInfo() const;

 private:
  bool TakeAnimators();
  // The look-ahead towards `d`: false when another walker blocks the way.
  bool LookAhead(engine::Vector2 d);
  engine::GameObject* View(WalkingDirection direction) const;
  engine::Animator* AnimatorOf(WalkingDirection direction) const;

  WalkingDirection _walkingDirection = WalkingDirection::none;  // none until the first real facing
  bool _walking = false;
  engine::Animator* _leftAnimator = nullptr;
  engine::Animator* _rightAnimator = nullptr;
  engine::Animator* _upAnimator = nullptr;
  engine::Animator* _downAnimator = nullptr;
  std::vector<engine::Vector3> _nodes;
  int _nextIndex = 0;
  int _layerMask = NoLayer;  // the layer number whose boxes the look-ahead sees
  float _offset = 0.0f;
  engine::Vector3 _firstNodePosition;
  float _speed = 1.0f;
};
