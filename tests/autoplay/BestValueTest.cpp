#include "autoplay/BestValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace autoplay {
namespace {

Offer O(const char* price, const char* gain) {
  return {PseudoCash(std::string_view(price)), PseudoCash(std::string_view(gain))};
}

// A reach beyond every price of these tables.
const PseudoCash Rich(std::string_view("1000000000000000000000000000000000000000000000000"));

std::optional<std::size_t> Best(const std::vector<Offer>& offers) {
  return BestOffer(offers, Rich);
}

TEST(BestValue, RanksByGainPerPriceExactlyAtAnySize) {
  struct Case {
    const char* name;
    std::vector<Offer> offers;
    std::size_t best;
  };
  const std::vector<Case> cases = {
      {"cheaper per gain wins over a bigger gain", {O("100", "10"), O("1000", "50")}, 0},
      {"a bigger gain for the same rate of return loses no tie to the later one",
       {O("10", "1"), O("100", "10")},
       0},
      {"numbers far beyond 64 bits, one part in 10^30 apart",
       {O("1000000000000000000000000000000000000000", "1000000000"),
        O("999999999999999999999999999999999999999", "1000000000")},
       1},
      {"a losing offer never beats a gaining one", {O("1", "-5"), O("500", "1")}, 1},
  };
  for (const Case& c : cases) {
    const auto best = Best(c.offers);
    ASSERT_TRUE(best.has_value()) << c.name;
    EXPECT_EQ(*best, c.best) << c.name;
  }
}

TEST(BestValue, WithoutAnyGainTheCheapestThatLosesNothingIsBought) {
  EXPECT_EQ(Best({O("300", "0"), O("20", "0"), O("5", "-1")}), std::optional<std::size_t>(1));
  // Only losses on offer: nothing is bought.
  EXPECT_FALSE(Best({O("5", "-1"), O("7", "-100")}).has_value());
}

TEST(BestValue, FreeOrEmptyOffersAreNoChoice) {
  EXPECT_FALSE(Best({}).has_value());
  EXPECT_FALSE(Best({O("0", "100"), O("-3", "100")}).has_value());
  // A free offer does not win over a paid one, however much it gains.
  EXPECT_EQ(Best({O("0", "1000"), O("7", "1")}), std::optional<std::size_t>(1));
}

TEST(BestValue, APriceBeyondReachRanksAsNoGain) {
  // Reach 1,000: the dearest price that still ranks by its gain.
  const std::vector<Offer> offers = {O("1001", "1000000"), O("1000", "1"), O("400", "0")};
  EXPECT_EQ(BestOffer(offers, PseudoCash(1000)), std::optional<std::size_t>(1));
  // Nothing within reach gains: the cheapest is bought; with no reach at all that is all there is.
  EXPECT_EQ(BestOffer({O("1001", "1000000"), O("400", "0")}, PseudoCash(1000)),
            std::optional<std::size_t>(1));
  EXPECT_EQ(BestOffer(offers, PseudoCash(0)), std::optional<std::size_t>(2));
}

}  // namespace
}  // namespace autoplay
