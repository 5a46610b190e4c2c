/*
 * Builds a walker's list of points and then steps the walker along it, one call of Move per frame.
 * Init takes the animators of the character's four views and fills the points; Move reads them,
 * asks LookAhead whether another walker blocks the way, sets the position and passes the resulting
 * facing to UpdateWalkingAnimation. Walkers influence each other only through the hit recorded on
 * their CooperativeWalker. The index of the next point can also be set from outside, so Move
 * brings it into range before using it. Until Init has run there are no points and Move does
 * nothing.
 */
#include "market/FollowPath.h"

#include <cmath>

#include "economy/VariantFlags.h"
#include "market/CooperativeWalker.h"
#include "market/WalkerSnapshot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/ColliderSnapshot.h"
#include "platform/physics/Physics2D.h"
#include "presentation/CharacterSetup.h"

namespace {

// A zero vector stays zero instead of being divided by its length.
engine::Vector2 Unit(engine::Vector2 v) {
  const float len = v.Length();
  return len > 0.0f ? engine::Vector2{v.x / len, v.y / len} : engine::Vector2{};
}

// Includes the depth and stays squared, so Move can compare it with step * step and needs a root
// only when a corner is reached.
float SquaredDistance(engine::Vector3 a, engine::Vector3 b) {
  const engine::Vector3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Prefers an animator on the view itself and searches its children only after that; null for a
// missing view.
engine::Animator* AnimatorOn(engine::GameObject* view) {
  if (!view) return nullptr;
  if (auto* a = view->GetComponent<engine::Animator>()) return a;
  return view->GetComponentInChildren<engine::Animator>(true);
}

// The walker of a hit box: on its object or its nearest ancestor that has one.
CooperativeWalker* WalkerOf(const engine::BoxCollider2D* box) {
  return box ? box->gameObject().GetComponentInParent<CooperativeWalker>() : nullptr;
}

}  // namespace

engine::GameObject* FollowPath::View(WalkingDirection direction) const {
  if (!characterSetup) return nullptr;
  switch (direction) {
    case WalkingDirection::left:
      return characterSetup->left();
    case WalkingDirection::right:
      return characterSetup->right();
    case WalkingDirection::up:
      return characterSetup->up();
    case WalkingDirection::down:
      return characterSetup->down();
    case WalkingDirection::none:
      break;
  }
  return nullptr;
}

// Null until Init has run with a characterSetup. With a setup added later the views still switch,
// but no walking flag reaches an animator before the next Init.
engine::Animator* FollowPath::AnimatorOf(WalkingDirection direction) const {
  switch (direction) {
    case WalkingDirection::left:
      return _leftAnimator;
    case WalkingDirection::right:
      return _rightAnimator;
    case WalkingDirection::up:
      return _upAnimator;
    case WalkingDirection::down:
      return _downAnimator;
    case WalkingDirection::none:
      break;
  }
  return nullptr;
}

// Needs a characterSetup; Init checks that first. All four fields are overwritten even when one
// animator is missing, so after a failure the fields can be a mix of found and null.
bool FollowPath::TakeAnimators() {
  _leftAnimator = AnimatorOn(characterSetup->left());
  _rightAnimator = AnimatorOn(characterSetup->right());
  _upAnimator = AnimatorOn(characterSetup->up());
  _downAnimator = AnimatorOn(characterSetup->down());
  return _leftAnimator && _rightAnimator && _upAnimator && _downAnimator;
}

void FollowPath::Init(const engine::GameObject* nodeParent, bool initPosition, int layer, int initialIndex,
                      int targetIndex, int direction, engine::Vector3 firstNodePosition) {
  // Reset before the animator check, so that after a failed Init the walker starts its old points
  // again from the first.
  _nextIndex = 0;
  _layerMask = layer;
  // Exactly 0 in both x and y means "not given"; a depth passed along with it is dropped too.
  if (firstNodePosition.x == 0.0f && firstNodePosition.y == 0.0f) firstNodePosition = gameObject().position();
  _firstNodePosition = firstNodePosition;
  if (characterSetup && !TakeAnimators()) {
    engine::Log::Error("error: FollowPath::MyStart: animators are null " +
                       characterSetup->gameObject().Path());
    return;
  }

  _nodes.clear();
  _nodes.push_back(firstNodePosition);
  // A missing parent gives an empty list and so a path of point 0 alone.
  const auto& children = nodeParent ? nodeParent->children() : std::vector<engine::GameObject*>{};
  const int count = static_cast<int>(children.size());
  const int from = initialIndex == LastNode ? count - 1 : initialIndex;
  const int to = targetIndex == LastNode ? count - 1 : targetIndex;
  // Indices outside the children are skipped, not clamped. With no children LastNode becomes −1
  // and adds nothing.
  auto append = [&](int i) {
    if (i >= 0 && i < count) _nodes.push_back(children[static_cast<std::size_t>(i)]->position());
  };
  // The bounds are inclusive: direction −1 from 3 to 1 appends children 3, 2, 1. A range that runs
  // against the direction appends nothing.
  if (direction == 1) {
    for (int i = from; i <= to; ++i)
      append(i);
  } else if (direction == -1) {
    for (int i = from; i >= to; --i)
      append(i);
  }

  // Axis-parallel segments along the designed path, each corner pushed on by the offset in the
  // direction of travel, so that visitors do not all walk on one line. Point 0 stays.
  if (_nodes.size() >= 2 && _offset != 0.0f) {
    engine::Vector3& p0 = _nodes[0];
    engine::Vector3& p1 = _nodes[1];
    if (std::fabs(p1.x - p0.x) > std::fabs(p1.y - p0.y))
      p1.y = p0.y;
    else
      p1.x = p0.x;
    for (std::size_t i = 0; i + 1 < _nodes.size(); ++i) {
      // Read after the previous pass has moved it, so each segment starts at the shifted corner
      // and stays axis-parallel. With offset 0.2 the points (0,0), (3,0), (3,2) become (0,0),
      // (3.2,0), (3.2,2.2). Moved points get depth 0.
      const engine::Vector3 a = _nodes[i];
      engine::Vector3& b = _nodes[i + 1];
      const engine::Vector3 d = b - a;
      if (std::fabs(d.x) > std::fabs(d.y)) {
        const float s = d.x > 0.0f ? 1.0f : -1.0f;
        b = {b.x + s * _offset, a.y, 0.0f};
      } else {
        const float s = d.y > 0.0f ? 1.0f : -1.0f;
        b = {a.x, b.y + s * _offset, 0.0f};
      }
    }
  }
  if (initPosition) gameObject().SetPosition(_nodes[0]);
}

// Returns true when the walker may step on. Without a box, a CooperativeWalker or an enabled
// collider there is no waiting at all. When a walker is found ahead, it is recorded as this
// walker's hit whether or not the way counts as free.
bool FollowPath::LookAhead(engine::Vector2 d) {
  if (!boxCollider || !cooperativeWalker || !boxCollider->isActiveAndEnabled()) return true;
  // Layers outside 0 ... 31 (the sellers' and the boat's NoLayer) hold no walker: nothing to see.
  if (_layerMask < 0 || _layerMask >= 32) return true;
  const engine::GameObject* self = &gameObject();
  if (d.x == 0.0f && d.y == 0.0f) {
    // Standing on the target: blocked by its own box, facing kept.
    cooperativeWalker->SetHit(self);
    return false;
  }
  const engine::Box2D box = boxCollider->worldBox();
  const engine::Vector2 center{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2};
  const engine::Vector2 halfSize{(box.max.x - box.min.x) / 2, (box.max.y - box.min.y) / 2};
  // The two rays start just beyond the front of the box and near its two edges, so that they begin
  // outside the walker's own box and also notice someone only partly in the way. For a box with
  // half sizes of 0.2 they start 0.21 ahead of the center and 0.18 to either side.
  const engine::Vector2 side = Unit({d.y, -d.x}) * (halfSize.x * 0.9f);
  const engine::Vector2 forward = Unit(d) * (halfSize.y * 1.05f);
  // The range check above keeps this shift within the width of an int.
  const int mask = 1 << _layerMask;
  // Through the frame's snapshot of the layer's boxes (see WalkerSnapshot.h).
  const engine::ColliderSnapshot& boxes = WalkerSnapshot::For(world(), _layerMask);
  const auto [first, second] =
      boxes.RaycastPair(center + forward + side, center + forward - side, d, maxDistanceToCollider, mask);
  // A box without a walker is not in the way of walkers.
  CooperativeWalker* firstWalker = WalkerOf(first.collider);
  CooperativeWalker* secondWalker = WalkerOf(second.collider);
  if (!firstWalker && !secondWalker) return true;
  // Two walkers that meet would otherwise each wait for the other. If one ahead already has this
  // walker as its hit, this one goes on and the knot comes undone.
  const bool free = (firstWalker && firstWalker->IsHit(self)) || (secondWalker && secondWalker->IsHit(self));
  cooperativeWalker->SetHit(firstWalker ? &first.collider->gameObject() : &second.collider->gameObject());
  return free;
}

// The order matters: first the current point is taken if it is within this frame's step, then the
// way to the (possibly new) target is checked, and only then is the walker moved and turned. At
// most one corner is passed per call.
bool FollowPath::Move() {
  if (_nodes.empty()) return false;
  const float step = clock().deltaTime() * _speed;
  if (_nextIndex < 0 || _nextIndex >= static_cast<int>(_nodes.size()))
    _nextIndex = static_cast<int>(_nodes.size()) - 1;  // a restored index beyond this path
  engine::Vector3 position = gameObject().position();
  engine::Vector3 target = _nodes[static_cast<std::size_t>(_nextIndex)];
  bool arrived = false;
  float carry = 0.0f;
  const float squared = SquaredDistance(position, target);
  // The comparison is strict, so a frame with zero frame time reaches no point, not even one the
  // walker stands on.
  if (squared < step * step) {
    position = target;
    gameObject().SetPosition(position);
    arrived = true;
    // Only the last point leaves arrived true; at an earlier one the walk goes on to the next in
    // the same call.
    if (_nextIndex + 1 < static_cast<int>(_nodes.size())) {
      ++_nextIndex;
      target = _nodes[static_cast<std::size_t>(_nextIndex)];
      arrived = false;
      carry = step - std::sqrt(squared);
    }
  }

  engine::Vector3 d = target - position;
  if (d.x == 0.0f && d.y == 0.0f && d.z != 0.0f) {
    // Only the depth differs: take it, so the walker stands on its target.
    gameObject().SetPosition(target);
    d = {};
  }
  // Being blocked stops the walking animation but keeps the facing. A walker with look-ahead that
  // stands on its last point also leaves here, since LookAhead answers false for a zero direction,
  // and arrived is then true.
  if (!LookAhead(d.xy())) {
    UpdateWalkingAnimation(false, _walkingDirection);
    return arrived;
  }
  // Reached only by walkers without look-ahead, because the others have returned above.
  if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) {
    // On the target: nothing to walk, and no direction to face.
    UpdateWalkingAnimation(false, WalkingDirection::none);
    return arrived;
  }
  const float maxStep = step - carry;
  const float distance = d.Length();
  if (distance <= maxStep)
    gameObject().SetPosition(target);
  else if (maxStep > 0.0f)
    gameObject().SetPosition(position + d * (maxStep / distance));

  // The longer axis decides; a tie goes to up or down, so (1, 1) faces up.
  WalkingDirection facing;
  if (std::fabs(d.x) > std::fabs(d.y))
    facing = d.x > 0.0f ? WalkingDirection::right : WalkingDirection::left;
  else
    facing = d.y > 0.0f ? WalkingDirection::up : WalkingDirection::down;
  UpdateWalkingAnimation(true, facing);
  return arrived;
}

// Works on changes only: views switch when the facing changes, and animators are touched when the
// facing or the walking flag does. Without a characterSetup the remembered state stays as it was.
// A new animationSpeedFactor therefore shows at the next such change.
void FollowPath::UpdateWalkingAnimation(bool walking, WalkingDirection direction) {
  if (!characterSetup) return;
  if (direction != WalkingDirection::none && direction != _walkingDirection) {
    // A view that serves several directions must not be hidden here, hence the comparison with the
    // one to be shown.
    engine::GameObject* shown = View(direction);
    for (auto d :
         {WalkingDirection::left, WalkingDirection::right, WalkingDirection::up, WalkingDirection::down})
      if (engine::GameObject* v = View(d); v && v != shown) v->SetActive(false);
    if (shown) shown->SetActive(true);
  }
  const WalkingDirection facing = direction == WalkingDirection::none ? _walkingDirection : direction;
  if (facing != _walkingDirection || walking != _walking) {
    // Comes after the view switch, because the flag is set only on a view that is active.
    if (facing != WalkingDirection::none) {
      engine::GameObject* view = View(facing);
      engine::Animator* animator = AnimatorOf(facing);
      if (view && view->activeSelf() && animator)
        animator->SetBool(Variant::Current().hasNewBuyerBehaviour ? "walking_not_running" : "walking",
                          walking);
    }
    for (engine::Animator* a : {_leftAnimator, _rightAnimator, _upAnimator, _downAnimator})
      if (a) a->speed = walking ? animationSpeedFactor : 1.0f;
  }
  _walkingDirection = facing;
  _walking = walking;
}

// Only the side views celebrate: the right one is asked first, then the left. A character shown
// from the front or back plays nothing.
void FollowPath::PlayPurchaseCelebration(const std::string& clip, float fixedTime) {
  if (!characterSetup) return;
  engine::GameObject* right = characterSetup->right();
  engine::GameObject* left = characterSetup->left();
  engine::Animator* animator = nullptr;
  if (right && right->activeSelf())
    animator = _rightAnimator;
  else if (left && left->activeSelf())
    animator = _leftAnimator;
  if (!animator) return;
  // Started from the beginning first, so that the state read next is this clip's and has its
  // length. A fixedTime of 0.5 s in a clip of 2 s then restarts it at 0.25 of a pass.
  animator->Play(clip, 0.0f);
  // The animator counts passes of the clip; the clip is started `fixedTime` seconds in.
  const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo();
  if (fixedTime > 0.0f && info.length > 0.0f) animator->Play(clip, fixedTime / info.length);
}

engine::AnimatorStateInfo FollowPath::GetAnimatorStateInfo() const {
  return _rightAnimator ? _rightAnimator->GetCurrentAnimatorStateInfo() : engine::AnimatorStateInfo{};
}
