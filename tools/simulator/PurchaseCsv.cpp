/*
 * Turns purchases into comma-separated text, one row as each happens; the header goes out in the
 * constructor, so even a run without purchases leaves a valid table.
 */
#include "tools/simulator/PurchaseCsv.h"

#include <cmath>
#include <cstdio>

namespace sim {

PurchaseCsv::PurchaseCsv(std::ostream& out) : _out(out) {
  _out << "tick,frame,type,slot,price,cash_after,idle_cash,supplier_level,supplier_ratio,ticks_since_last\n";
}

void PurchaseCsv::OnPurchase(const SimulationRunner::Purchase& p) {
  char ratio[64];
  if (std::isfinite(p.supplierRatioAfter)) {
    std::snprintf(ratio, sizeof ratio, "%.6f", static_cast<double>(p.supplierRatioAfter));
  } else {
    // Non-finite ratios get fixed words, because the text printf gives them differs between C
    // libraries.
    std::snprintf(ratio, sizeof ratio, "%s", std::isnan(p.supplierRatioAfter) ? "NaN" : "Infinity");
  }
  _out << p.tick << ',' << p.frame << ',' << SimulationRunner::NextUpgradeTypeName(p.type) << ',' << p.slot
       << ',' << p.price.ToString() << ',' << p.cashAfter.ToString() << ',' << p.idleCashAfter.ToString()
       << ',' << p.supplierLevelAfter << ',' << ratio << ',' << p.ticksSinceLast << '\n';
}

}  // namespace sim
