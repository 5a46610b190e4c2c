/*
 * Runs a table of addresses through engine::UrlOpener::Problem and through a RecordingUrlOpener
 * and checks that both reach the same verdict. Problem gives an empty string for an acceptable
 * address and the reason otherwise, and Open must return true in just the first case. An accepted
 * address turns up unchanged in requests(), a refused one in refused(), so the tests read the
 * outcome from these two lists. Two further tests pin what the reasons mention and how the lists
 * are ordered and cleared.
 */
#include "platform/core/UrlOpener.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct AddressCase {
  // Becomes the suffix of the generated test name, so it must be unique in the table and hold just
  // letters, digits or underscores.
  const char* name;
  std::string url;
  bool allowed;
};

// Pads the 33-character head with 'a' up to exactly length characters. A length below 33 would
// wrap the unsigned subtraction and make the std::string constructor throw.
std::string Long(std::size_t length) {
  const std::string head = "https://riverside-bazaar.example/";
  return head + std::string(length - head.size(), 'a');
}

class UrlOpenerAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(UrlOpenerAddress, OpensOnlyPlainWebAndMailAddresses) {
  const AddressCase& c = GetParam();
  engine::RecordingUrlOpener opener;
  const std::string problem = engine::UrlOpener::Problem(c.url);
  EXPECT_EQ(problem.empty(), c.allowed) << problem;
  EXPECT_EQ(opener.Open(c.url), c.allowed);
  if (c.allowed) {
    // ASSERT stops the case here on a wrong count, since reading element 0 of an empty list would
    // be undefined behaviour.
    ASSERT_EQ(opener.requests().size(), 1u);
    EXPECT_EQ(opener.requests()[0], c.url);
    EXPECT_TRUE(opener.refused().empty());
  } else {
    EXPECT_TRUE(opener.requests().empty()) << "a refused address reached the system";
    ASSERT_EQ(opener.refused().size(), 1u);
  }
}

// MaxLength itself passes and MaxLength + 1 fails, so the limit is inclusive. The scheme matches
// in capitals too, http and https need both slashes and a host, and mailto needs a recipient
// before its query. In nulByte the explicit length 35 is the 33-character address plus the NUL and
// the x; without it the string would end at the NUL and be acceptable.
INSTANTIATE_TEST_SUITE_P(
    Table, UrlOpenerAddress,
    testing::Values(AddressCase{"https", "https://riverside-bazaar.example/privacy", true},
                    AddressCase{"httpWithQueryAndFragment", "http://shop.example:8080/app?id=42&ref=game#top",
                                true},
                    AddressCase{"schemeInCapitals", "HTTPS://riverside-bazaar.example/", true},
                    AddressCase{"percentEscape", "https://riverside-bazaar.example/f%C3%BCr", true},
                    AddressCase{"mailto", "mailto:feedback@riverside-bazaar.example?subject=Feedback", true},
                    AddressCase{"maximumLength", Long(engine::UrlOpener::MaxLength), true},
                    AddressCase{"empty", "", false},
                    AddressCase{"overlong", Long(engine::UrlOpener::MaxLength + 1), false},
                    AddressCase{"file", "file:///etc/passwd", false},
                    AddressCase{"javascript", "javascript:alert(1)", false},
                    AddressCase{"ftp", "ftp://riverside-bazaar.example/", false},
                    AddressCase{"noScheme", "riverside-bazaar.example/privacy", false},
                    AddressCase{"colonFirst", "://riverside-bazaar.example", false},
                    AddressCase{"httpsWithoutSlashes", "https:riverside-bazaar.example", false},
                    AddressCase{"httpsWithoutHost", "https:///privacy", false},
                    AddressCase{"mailtoWithoutRecipient", "mailto:?subject=hi", false},
                    AddressCase{"backticks", "https://riverside-bazaar.example/`reboot`", false},
                    AddressCase{"pipe", "https://riverside-bazaar.example/a|sh", false},
                    AddressCase{"quoteThenCommand", "https://riverside-bazaar.example/\";rm", false},
                    AddressCase{"singleQuote", "https://riverside-bazaar.example/'x", false},
                    AddressCase{"blank", "https://riverside-bazaar.example/a b", false},
                    AddressCase{"newline", "https://riverside-bazaar.example/\n--help", false},
                    AddressCase{"nulByte", std::string("https://riverside-bazaar.example/\0x", 35), false},
                    AddressCase{"nonAscii", "https://riverside-bazaar.example/f\xc3\xbcr", false},
                    AddressCase{"brokenEscape", "https://riverside-bazaar.example/%zz", false},
                    AddressCase{"escapeCutShort", "https://riverside-bazaar.example/%4", false}),
    [](const testing::TestParamInfo<AddressCase>& param) { return std::string(param.param.name); });

TEST(UrlOpener, RefusalNamesTheReason) {
  EXPECT_NE(engine::UrlOpener::Problem("file:///etc/passwd").find("'file'"), std::string::npos);
  EXPECT_NE(engine::UrlOpener::Problem("https://x.example/a b").find("blank"), std::string::npos);
  // Works while MaxLength is below 3000; otherwise the address would be acceptable and the reason
  // empty.
  EXPECT_NE(engine::UrlOpener::Problem(Long(3000)).find("3000"), std::string::npos);
}

TEST(UrlOpener, RecordsEveryRequestInOrder) {
  engine::RecordingUrlOpener opener;
  EXPECT_TRUE(opener.Open("https://a.example/"));
  EXPECT_FALSE(opener.Open("javascript:void(0)"));
  EXPECT_TRUE(opener.Open("mailto:team@a.example"));
  EXPECT_EQ(opener.requests(), (std::vector<std::string>{"https://a.example/", "mailto:team@a.example"}));
  // Clear has to empty both lists: by now one holds two addresses and the other the refused
  // javascript one.
  opener.Clear();
  EXPECT_TRUE(opener.requests().empty());
  EXPECT_TRUE(opener.refused().empty());
}

}  // namespace
