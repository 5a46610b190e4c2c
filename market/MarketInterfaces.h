#pragma once
// What the workshops need from scene objects that other parts of the market build: the visitors in
// a queue and the collectable coin.

#include "economy/PseudoCash.h"

// A visitor standing in a workshop's queue (the visitors implement it on their component).
class QueueMember {
 public:
  virtual ~QueueMember() = default;
  // 1-based place in the queue; −1 when out of any queue. Called on every queue change.
  virtual void SetQueuePosition(int position) = 0;
  // A celebration from `fixedTime` seconds in; with 0 its particles play too.
  virtual void PlayPurchaseAnimation(float fixedTime) = 0;
};

// The workshop's collectable coin (money-collect variant): takes the revenue of a sale.
class MoneyCoinInterface {
 public:
  virtual ~MoneyCoinInterface() = default;
  virtual void Add(const PseudoCash& amount) = 0;
};

namespace Balancing::PierManager {
struct Spec;
}

// The boat as the managers see it: takes the active pier manager's spec (the identity spec when none).
class PierManagerTarget {
 public:
  virtual ~PierManagerTarget() = default;
  virtual void SetActiveManagerSpecs(const Balancing::PierManager::Spec& spec) = 0;
};
