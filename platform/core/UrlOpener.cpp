/*
 * Decides whether an address may leave the program and passes accepted ones to a subclass. Open
 * runs Problem first; an empty answer leads to Launch, any other is logged and handed to
 * OnRefused. Problem checks length, then characters, then the scheme's own form, so the later
 * steps can rely on plain ASCII text.
 */
#include "platform/core/UrlOpener.h"

#include <cctype>

#include "platform/core/Log.h"

namespace engine {

namespace {

bool IsHex(char c) {
  // The cast matters: the <cctype> functions are undefined for negative char values other than
  // EOF.
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// RFC 3986's unreserved and reserved characters, less the single quote (never needed in our links,
// and the one reserved character that ends a quoted argument), plus '%' for escapes.
bool IsUrlCharacter(char c) {
  if (std::isalnum(static_cast<unsigned char>(c)) != 0) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':  // unreserved
    case ':':
    case '/':
    case '?':
    case '#':
    case '[':
    case ']':
    case '@':  // gen-delims
    case '!':
    case '$':
    case '&':
    case '(':
    case ')':
    case '*':
    case '+':  // sub-delims
    case ',':
    case ';':
    case '=':
    case '%':
      return true;
    default:
      return false;
  }
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string UrlOpener::Problem(std::string_view url) {
  if (url.empty()) return "the address is empty";
  if (url.size() > MaxLength)
    return "the address is " + std::to_string(url.size()) + " characters long (at most " +
           std::to_string(MaxLength) + ")";
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto byte = static_cast<unsigned char>(url[i]);
    if (byte < 0x20 || byte == 0x7f) return "control character at position " + std::to_string(i);
    if (byte == ' ') return "blank at position " + std::to_string(i);
    if (byte >= 0x80) return "non-ASCII character at position " + std::to_string(i) + " (percent-encode it)";
    if (!IsUrlCharacter(url[i]))
      return std::string("character '") + url[i] + "' at position " + std::to_string(i) + " is not allowed";
    // Both digits must lie inside the text: "%4" at the end fails the length test before url[i +
    // 1] is read.
    if (url[i] == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])))
      return "'%' at position " + std::to_string(i) + " starts no two-digit hex escape";
  }
  // The first colon ends the scheme; later ones, as before a port, stay in `rest`.
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return "the address has no scheme";
  const std::string scheme = Lower(url.substr(0, colon));
  const std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    if (rest.substr(0, 2) != "//") return scheme + " address without '//'";
    const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    const auto at = authority.rfind('@');
    // Drops user information up to the last '@', leaving "host:80" in that example; a host that
    // starts with ':' is only a port.
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host.front() == ':') return scheme + " address without a host";
    return "";
  }
  if (scheme == "mailto") {
    // Only the part before '?' is the recipient: "a@b?subject=x" is tested as "a@b", with text
    // needed on both sides of the first '@'.
    const std::string_view to = rest.substr(0, rest.find('?'));
    const auto at = to.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == to.size())
      return "mailto address without a recipient";
    return "";
  }
  return "scheme '" + scheme + "' is not allowed (only http, https and mailto)";
}

bool UrlOpener::Open(std::string_view url) {
  const std::string text(url);
  if (const std::string problem = Problem(text); !problem.empty()) {
    // Escaped: the refused text may hold control characters.
    Log::Warning("not opening address '" + Log::Escaped(text.substr(0, 200)) +
                 (text.size() > 200 ? "…" : "") + "': " + problem);
    OnRefused(text);
    return false;
  }
  return Launch(text);
}

bool RecordingUrlOpener::Launch(const std::string& url) {
  Log::Info("would open address " + url + " (no browser in this run)");
  // Reached only through Open's check, so _requests holds accepted addresses only, repeats
  // included.
  _requests.push_back(url);
  return true;
}

}  // namespace engine
