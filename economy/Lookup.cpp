/*
 * Supplies the balancing figures: a fixed array of fifteen base prices, and four tables that start
 * from literal rows and continue by a growth rule. Each NewTable pairs its rows with a function
 * that derives an entry from the one before it; the accessor beside it builds one such table on
 * its first call and returns that same object afterwards. A query past the literals makes
 * GrowingTable apply the rule step by step, so the last literal of a row seeds its whole tail. The
 * arithmetic is on integers, with fractions cut at each step.
 */
#include "economy/Lookup.h"

#include <memory>
#include <string_view>

namespace {

// Amounts are written as decimal text because the largest, with 33 digits, fits no built-in
// integer literal. A stray character in one is therefore not caught at compile time: it throws
// CashFormatError when the table is first built.
PseudoCash Cash(std::string_view digits) {
  return PseudoCash(digits);
}

// last * numerator / denominator.
template <int Numerator, int Denominator>
PseudoCash GrowBy(const PseudoCash& last, std::size_t /*index*/) {
  // The multiplication must come first: 666 * 116 / 100 is 77256 / 100 = 772, while dividing first
  // would give 6 * 116 = 696. The ratio is a template argument because Grow is a plain function
  // pointer and cannot carry captured values. A very small seed would stand still, as 6 * 116 /
  // 100 is 6 again.
  return last * Numerator / Denominator;
}

// Revenue grows by 10 % per level and doubles on reaching the boost levels 10, 25 and 50.
PseudoCash GrowRevenue(const PseudoCash& last, std::size_t index) {
  // Works on the previous entry after its fraction was cut, so a tail can fall slightly below the
  // exact power of 1.1. Seeds must be at least 10 to grow at all, since 9 * 110 / 100 is 9; the
  // smallest seed here is 168.
  PseudoCash next = last * 110 / 100;
  // The index is that of the entry being appended, one less than its level. In the row that starts
  // at 50000000, entry 8 is 107179440; entry 9 grows to 117897384 and doubles to 235794768. Later
  // entries build on the doubled value, so a boost lasts. The thirty-entry rows already hold the
  // first two jumps as literals (52 to 114 at entry 24 of row 0), which leaves only index 49 to
  // this line.
  if (index == 9 || index == 24 || index == 49) next = next * 2;
  return next;
}

}  // namespace

namespace Lookup {
const std::array<PseudoCash, SlotCount>& SellerUpgradeCosts::newSellerTable() {
  // SlotCount fixes the length: an extra value does not compile, but a missing one would silently
  // leave a default amount at the end. A higher SlotCount needs a value here and a row in both
  // per-slot tables. From the tenth value on, the amounts exceed 64 bits.
  static const std::array<PseudoCash, SlotCount> table = {
      Cash("70"),
      Cash("2620"),
      Cash("90000"),
      Cash("6400000"),
      Cash("625000000"),
      Cash("31250000000"),
      Cash("4665600000000"),
      Cash("2097152000000000"),
      Cash("663420431289062500"),
      Cash("63024940972460937500"),
      Cash("10000000000000000000000"),
      Cash("7430083706880000000000000"),
      Cash("313842837672100000000000000"),
      Cash("106993205379072000000000000000"),
      Cash("181615132248412758472290039062500"),
  };
  return table;
}
// Rows stand in slot order. The first five hold thirty literals, entries 0 to 29, and the other
// ten hold just entry 0, so their prices follow the 116 % rule from the second on: 2400000000 is
// followed by 2784000000. The number of rows is not checked here; a missing one shows up as
// std::out_of_range from At.
std::unique_ptr<GrowingTable> SellerUpgradeCosts::NewTable() {
  return std::unique_ptr<GrowingTable>(new GrowingTable(
      {
          {Cash("10"),  Cash("11"),  Cash("13"),  Cash("15"),  Cash("18"),  Cash("21"),
           Cash("24"),  Cash("28"),  Cash("32"),  Cash("38"),  Cash("44"),  Cash("51"),
           Cash("59"),  Cash("68"),  Cash("79"),  Cash("92"),  Cash("107"), Cash("124"),
           Cash("144"), Cash("167"), Cash("192"), Cash("221"), Cash("253"), Cash("291"),
           Cash("334"), Cash("384"), Cash("440"), Cash("506"), Cash("581"), Cash("666")},
          {Cash("1000"),  Cash("1160"),  Cash("1340"),  Cash("1560"),  Cash("1810"),  Cash("2100"),
           Cash("2430"),  Cash("2806"),  Cash("3270"),  Cash("3800"),  Cash("4410"),  Cash("5110"),
           Cash("5930"),  Cash("6880"),  Cash("7980"),  Cash("9260"),  Cash("10700"), Cash("12400"),
           Cash("14400"), Cash("16700"), Cash("19200"), Cash("22000"), Cash("25200"), Cash("28900"),
           Cash("33100"), Cash("38000"), Cash("43500"), Cash("49900"), Cash("57100"), Cash("65500")},
          {Cash("30000"),   Cash("34800"),   Cash("40300"),   Cash("46800"),   Cash("54300"),
           Cash("63000"),   Cash("73000"),   Cash("84700"),   Cash("98300"),   Cash("114000"),
           Cash("132000"),  Cash("153000"),  Cash("178000"),  Cash("206000"),  Cash("239000"),
           Cash("277000"),  Cash("322000"),  Cash("374000"),  Cash("433000"),  Cash("503000"),
           Cash("575000"),  Cash("658000"),  Cash("753000"),  Cash("862000"),  Cash("986000"),
           Cash("1120000"), Cash("1290000"), Cash("1470000"), Cash("1680000"), Cash("1930000")},
          {Cash("600000"),   Cash("696000"),   Cash("807000"),   Cash("936000"),   Cash("1080000"),
           Cash("1260000"),  Cash("1460000"),  Cash("1690000"),  Cash("1960000"),  Cash("2280000"),
           Cash("2640000"),  Cash("3070000"),  Cash("3560000"),  Cash("4130000"),  Cash("4790000"),
           Cash("5550000"),  Cash("6440000"),  Cash("7480000"),  Cash("8670000"),  Cash("10000000"),
           Cash("11400000"), Cash("13100000"), Cash("14900000"), Cash("17100000"), Cash("19500000"),
           Cash("22300000"), Cash("25400000"), Cash("29100000"), Cash("33200000"), Cash("37900000")},
          {Cash("12000000"),  Cash("13900000"),  Cash("16100000"),  Cash("18700000"),  Cash("21700000"),
           Cash("25200000"),  Cash("29200000"),  Cash("33900000"),  Cash("39300000"),  Cash("45600000"),
           Cash("52900000"),  Cash("61400000"),  Cash("71200000"),  Cash("82600000"),  Cash("95800000"),
           Cash("111000000"), Cash("128000000"), Cash("149000000"), Cash("173000000"), Cash("201000000"),
           Cash("229000000"), Cash("261000000"), Cash("298000000"), Cash("340000000"), Cash("387000000"),
           Cash("441000000"), Cash("503000000"), Cash("574000000"), Cash("654000000"), Cash("746000000")},
          {Cash("2400000000")},
          {Cash("17050000000")},
          {Cash("225000000000")},
          {Cash("3790000000000")},
          {Cash("107150000000000")},
          {Cash("68000000000000")},
          {Cash("3125000000000000")},
          {Cash("16800000000000000")},
          {Cash("206000000000000000")},
          {Cash("18270000000000000000")},
      },
      &GrowBy<116, 100>));
}

// The first call builds the table, and C++ makes concurrent first callers wait for it. The const
// applies to the pointer alone, so At can still grow the table behind it.
GrowingTable& SellerUpgradeCosts::table() {
  static const std::unique_ptr<GrowingTable> table = NewTable();
  return *table;
}
// Row layout matches the seller prices: five rows of thirty literals, then ten single seeds. The
// indices line up too: the upgrade paid with price entry i reaches level i + 1, whose revenue is
// entry i here. In row 0, paying entry 9 (38) brings the revenue from 6 to 14.
std::unique_ptr<GrowingTable> BuildingServiceRevenue::NewTable() {
  return std::unique_ptr<GrowingTable>(new GrowingTable(
      {
          {Cash("3"),   Cash("3"),   Cash("3"),   Cash("4"),   Cash("4"),   Cash("5"),
           Cash("5"),   Cash("6"),   Cash("6"),   Cash("14"),  Cash("16"),  Cash("18"),
           Cash("19"),  Cash("22"),  Cash("23"),  Cash("26"),  Cash("28"),  Cash("32"),
           Cash("35"),  Cash("39"),  Cash("42"),  Cash("45"),  Cash("49"),  Cash("52"),
           Cash("114"), Cash("124"), Cash("133"), Cash("144"), Cash("156"), Cash("168")},
          {Cash("167"),  Cash("183"),  Cash("201"),  Cash("220"),  Cash("242"),  Cash("266"),
           Cash("292"),  Cash("320"),  Cash("352"),  Cash("773"),  Cash("850"),  Cash("933"),
           Cash("1020"), Cash("1130"), Cash("1240"), Cash("1350"), Cash("1480"), Cash("1630"),
           Cash("1790"), Cash("1970"), Cash("2130"), Cash("2290"), Cash("2470"), Cash("2670"),
           Cash("5750"), Cash("6210"), Cash("6690"), Cash("7220"), Cash("7780"), Cash("8390")},
          {Cash("1670"),  Cash("1830"),  Cash("2010"),  Cash("2200"),  Cash("2420"),  Cash("2660"),
           Cash("2920"),  Cash("3200"),  Cash("3520"),  Cash("7730"),  Cash("8500"),  Cash("9330"),
           Cash("10200"), Cash("11300"), Cash("12400"), Cash("13500"), Cash("14800"), Cash("16300"),
           Cash("17900"), Cash("19700"), Cash("21300"), Cash("22900"), Cash("24700"), Cash("26700"),
           Cash("57500"), Cash("62100"), Cash("66900"), Cash("72200"), Cash("77800"), Cash("83900")},
          {Cash("16700"),  Cash("18300"),  Cash("20100"),  Cash("22000"),  Cash("24200"),  Cash("26600"),
           Cash("29200"),  Cash("32000"),  Cash("35200"),  Cash("77300"),  Cash("85000"),  Cash("93300"),
           Cash("102000"), Cash("113000"), Cash("124000"), Cash("135000"), Cash("148000"), Cash("163000"),
           Cash("179000"), Cash("197000"), Cash("213000"), Cash("229000"), Cash("247000"), Cash("267000"),
           Cash("575000"), Cash("621000"), Cash("669000"), Cash("722000"), Cash("778000"), Cash("839000")},
          {Cash("167000"),  Cash("183000"),  Cash("201000"),  Cash("220000"),  Cash("242000"),
           Cash("266000"),  Cash("292000"),  Cash("320000"),  Cash("352000"),  Cash("773000"),
           Cash("850000"),  Cash("933000"),  Cash("1020000"), Cash("1130000"), Cash("1240000"),
           Cash("1350000"), Cash("1480000"), Cash("1630000"), Cash("1790000"), Cash("1970000"),
           Cash("2130000"), Cash("2290000"), Cash("2470000"), Cash("2670000"), Cash("5750000"),
           Cash("6210000"), Cash("6690000"), Cash("7220000"), Cash("7780000"), Cash("8390000")},
          {Cash("50000000")},
          {Cash("500000000")},
          {Cash("5000000000")},
          {Cash("50000000000")},
          {Cash("500000000000")},
          {Cash("5000000000000")},
          {Cash("50000000000000")},
          {Cash("500000000000000")},
          {Cash("5000000000000000")},
          {Cash("50000000000000000")},
      },
      &GrowRevenue));
}

GrowingTable& BuildingServiceRevenue::table() {
  static const std::unique_ptr<GrowingTable> table = NewTable();
  return *table;
}
// The 106 literals cover storage levels 0 to 105, and levels 0 and 1 share the value 30. The
// literals jump by more than double at entries 10, 40 and 100 (332 to 896, for one), but the rule
// that follows them has no such steps: entry 106 is 752115006 * 112 / 100 = 842368806, and each
// later level adds about 12 %.
std::unique_ptr<GrowingTable> SupplierPerformance::NewTable() {
  return std::unique_ptr<GrowingTable>(new GrowingTable(
      {{Cash("30"),        Cash("30"),        Cash("41"),        Cash("55"),        Cash("74"),
        Cash("100"),       Cash("135"),       Cash("182"),       Cash("246"),       Cash("332"),
        Cash("896"),       Cash("1210"),      Cash("1634"),      Cash("2206"),      Cash("2978"),
        Cash("4020"),      Cash("5427"),      Cash("7326"),      Cash("9890"),      Cash("13352"),
        Cash("18025"),     Cash("20098"),     Cash("22409"),     Cash("24986"),     Cash("27859"),
        Cash("31063"),     Cash("34635"),     Cash("38618"),     Cash("43059"),     Cash("48011"),
        Cash("53532"),     Cash("59688"),     Cash("66552"),     Cash("74205"),     Cash("82739"),
        Cash("92254"),     Cash("102863"),    Cash("114692"),    Cash("127882"),    Cash("142588"),
        Cash("317971"),    Cash("354538"),    Cash("395310"),    Cash("440771"),    Cash("491460"),
        Cash("547978"),    Cash("610995"),    Cash("681259"),    Cash("759604"),    Cash("846958"),
        Cash("944358"),    Cash("1052959"),   Cash("1174049"),   Cash("1309065"),   Cash("1459607"),
        Cash("1627462"),   Cash("1814620"),   Cash("2023301"),   Cash("2255981"),   Cash("2515419"),
        Cash("2804692"),   Cash("3127232"),   Cash("3486864"),   Cash("3887853"),   Cash("4334956"),
        Cash("4833476"),   Cash("5389326"),   Cash("6009098"),   Cash("6700144"),   Cash("7470661"),
        Cash("8329787"),   Cash("9287713"),   Cash("10355800"),  Cash("11546717"),  Cash("12874589"),
        Cash("14355167"),  Cash("16006011"),  Cash("17846702"),  Cash("19899073"),  Cash("22187466"),
        Cash("24739025"),  Cash("27584013"),  Cash("30756174"),  Cash("34293134"),  Cash("38236844"),
        Cash("42634081"),  Cash("47537000"),  Cash("53003755"),  Cash("59099187"),  Cash("65895594"),
        Cash("73473587"),  Cash("81923050"),  Cash("91344201"),  Cash("101848784"), Cash("113561394"),
        Cash("126620954"), Cash("141182364"), Cash("157418336"), Cash("175521445"), Cash("195706411"),
        Cash("436425297"), Cash("486614206"), Cash("542574840"), Cash("604970947"), Cash("674542606"),
        Cash("752115006")}},
      &GrowBy<112, 100>));
}

GrowingTable& SupplierPerformance::table() {
  static const std::unique_ptr<GrowingTable> table = NewTable();
  return *table;
}

// Entry 0 is zero, so the first upgrade is free. That zero is harmless to growth because the rule
// starts from the last literal: entry 7 is 17152 * 215 / 100 = 36876 and entry 8 is 79283. A row
// ending in zero would stay at zero.
std::unique_ptr<GrowingTable> SupplierUpgradeCosts::NewTable() {
  return std::unique_ptr<GrowingTable>(new GrowingTable(
      {{Cash("0"), Cash("220"), Cash("882"), Cash("1852"), Cash("3889"), Cash("8167"), Cash("17152")}},
      &GrowBy<215, 100>));
}

// Shared like the other accessors' tables, with row 0 as its only row; growing a table taken from
// NewTable leaves this one unchanged.
GrowingTable& SupplierUpgradeCosts::newSellerBehaviourTable() {
  static const std::unique_ptr<GrowingTable> table = NewTable();
  return *table;
}

}  // namespace Lookup
