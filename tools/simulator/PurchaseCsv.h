#pragma once
// Writes every purchase of a run as one CSV row:
// tick,frame,type,slot,price,cash_after,idle_cash,supplier_level,supplier_ratio,ticks_since_last
// (type as the purchase type's name, money as plain digits, slot -1 for the supplier).

#include <ostream>

#include "tools/simulator/SimulationRunner.h"

namespace sim {

class PurchaseCsv final : public SimulationRunner::PurchaseListener {
 public:
  // Writes the header row at once.
  explicit PurchaseCsv(std::ostream& out);
  void OnPurchase(const SimulationRunner::Purchase& p) override;

 private:
  std::ostream& _out;
};

}  // namespace sim
