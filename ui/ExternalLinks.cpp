/*
 * Looks up an address in the run's settings, where a missing or empty value gives way to the
 * fallback, and passes addresses to the run's opener, whose result Open returns to the caller.
 */
#include "ui/ExternalLinks.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/UrlOpener.h"

namespace ExternalLinks {

std::string Address(const char* key, const char* fallback) {
  if (const engine::Settings* settings = engine::Settings::Instance())
    if (auto value = settings->Get(key); value && !value->empty()) return *value;
  return fallback;
}

bool Open(const std::string& url) {
  engine::UrlOpener* opener = engine::UrlOpener::Instance();
  if (!opener) {
    engine::Log::Warning("no address opener in this run; not opening " + engine::Log::Escaped(url));
    return false;
  }
  return opener->Open(url);
}

}  // namespace ExternalLinks
