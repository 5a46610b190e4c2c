/*
 * Prints a simulator result as aligned plain text: first the single values, one per labelled line,
 * then a table of building slots. The values arrive as finished strings, so the code here only
 * chooses rows and pads. The table is built in memory first, because the column widths must be
 * known before the header goes out.
 */
#include "tools/simulator/TextReport.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace sim {

namespace {

// Values start 24 characters in: "ticks:" has 6 characters and gets 18 blanks. A label that fills
// the space still gets one blank.
void Line(std::ostream& out, const char* label, const std::string& value) {
  const std::string l = std::string(label) + ":";
  out << l << std::string(l.size() < 24 ? 24 - l.size() : 1, ' ') << value << '\n';
}

std::string Pad(const std::string& text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

}  // namespace

void PrintDisplays(std::ostream& out, const SimulationDisplays& d) {
  Line(out, "ticks", d.ticksDisplay);
  Line(out, "runtime", d.runtimeDisplay);
  Line(out, "since last upgrade", d.runtimeSinceLastUpgradeDisplay);
  Line(out, "max since last upgrade", d.runtimeMaxSinceLastUpgradeDisplay);
  Line(out, "cash", d.cashDisplay);
  Line(out, "idle cash", d.idleCashDisplay);
  Line(out, "supplier level", d.supplierLevelDisplay);
  Line(out, "supplier cost", d.supplierCostDisplay);
  Line(out, "supplier ratio", d.supplierRatioDisplay);
  Line(out, "next upgrade", d.nextUpgradeDisplay);
  Line(out, "next upgrade cost", d.nextUpgradeCostDisplay);

  const std::array<std::string, 7> header = {"slot",   "title",           "unit price",    "service",
                                             "reload", "seller capacity", "shelf capacity"};
  std::vector<std::array<std::string, 7>> rows;
  for (std::size_t i = 0; i < d.buildingDisplays.size(); ++i) {
    const SimulationBuildingDisplay& b = d.buildingDisplays[i];
    // A slot without a title is left out, but the first column keeps the slot's own index, so the
    // numbers may have gaps.
    if (b.titleText.empty()) continue;
    rows.push_back({std::to_string(i), b.titleText, b.unitPrice, b.service, b.reload, b.sellerCapacity,
                    b.shelfCapacity});
  }
  std::array<std::size_t, 7> width{};
  for (std::size_t c = 0; c < header.size(); ++c) {
    width[c] = header[c].size();
    for (const auto& r : rows)
      width[c] = std::max(width[c], r[c].size());
  }
  auto printRow = [&](const std::array<std::string, 7>& r) {
    std::string line;
    for (std::size_t c = 0; c < r.size(); ++c) {
      if (c > 0) line += "  ";
      // Only the title column is left-aligned; the others are right-aligned so that their last
      // characters line up.
      line += Pad(r[c], width[c], c != 1);
    }
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    out << line << '\n';
  };
  printRow(header);
  for (const auto& r : rows)
    printRow(r);
}

}  // namespace sim
