#pragma once
// The game's links outside itself: the privacy policy and the store page (rating and feedback).
// Their addresses are settings (settings.json or --set) with defaults of our own, and they open
// through the run's address opener, which takes only http, https and mailto addresses.

#include <string>

namespace ExternalLinks {

inline constexpr const char* PrivacyPolicySetting = "privacyPolicyURL";
inline constexpr const char* FeedbackSetting = "feedbackURL";  // the store page, where players rate us
inline constexpr const char* DefaultPrivacyPolicy = "https://riverside-bazaar.example/privacy";
inline constexpr const char* DefaultFeedback = "https://riverside-bazaar.example/store";

// The run's setting `key`, else `fallback` (also without settings, in tests and tools).
std::string Address(const char* key, const char* fallback);
inline std::string PrivacyPolicyAddress() {
  return Address(PrivacyPolicySetting, DefaultPrivacyPolicy);
}
inline std::string FeedbackAddress() {
  return Address(FeedbackSetting, DefaultFeedback);
}

// Opens `url` in the system browser; false (logged) when the address is refused or the run has no
// opener.
bool Open(const std::string& url);

}  // namespace ExternalLinks
