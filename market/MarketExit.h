#pragma once
// Where visitors leave the market: the exit path's one node, kept at the bottom of the last built
// slot (at the street above the first slot while none is built). Below it lie only the construction
// site, the stream before a bridge not built yet and the empty shore: nothing a visitor may walk on.
// Moved whenever a slot changes; paths already being walked keep the node they started with.

#include "platform/core/Component.h"
#include "platform/core/Subscription.h"
#include "platform/core/Vector.h"

class GlobalState;

class MarketExit final : public engine::Component {
 public:
  GlobalState* root = nullptr;         // required: the slot records and positions
  engine::GameObject* node = nullptr;  // the exit path's node
  engine::Vector3 street;              // the street above the first slot, where visitors enter

  // The node's place for the current slots.
  engine::Vector3 ExitPoint() const;
  void Place();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void LateUpdate() override;

 private:
  bool _dirty = false;  // a slot changed: placed at the end of the frame, when the layout has followed
  engine::Subscription _slotSubscription;
};
