// The web build's HTTP client: each request is one window.fetch in the page, polled from the game's
// frames like the libcurl client. Timeouts abort the fetch; the browser's CORS rules apply.
#include <emscripten.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/net/HttpClient.h"

// clang-format off
EM_JS(void, bazaar_fetch_start, (int id, const char* method, const char* url, const char* headers,
                                 const char* body, int bodyLength, int timeoutMs), {
  Module.bazaarFetches = Module.bazaarFetches || new Map();
  const controller = new AbortController();
  const entry = { done: false, status: 0, body: new Uint8Array(0), error: "", controller: controller };
  Module.bazaarFetches.set(id, entry);
  const lines = UTF8ToString(headers).split("\n");
  const h = new Headers();
  for (let i = 0; i + 1 < lines.length; i += 2) h.append(lines[i], lines[i + 1]);
  const m = UTF8ToString(method);
  const init = { method: m, headers: h, signal: controller.signal, cache: "no-store" };
  if (m !== "GET" && m !== "HEAD") init.body = HEAPU8.slice(body, body + bodyLength);
  const timer = setTimeout(function() { entry.error = "timed out"; controller.abort(); }, timeoutMs);
  fetch(UTF8ToString(url), init)
    .then(function(r) {
      // The status is stored only once the whole body has arrived, so a connection lost halfway
      // leaves it at 0 and the reply counts as failed.
      return r.arrayBuffer().then(function(b) { entry.status = r.status; entry.body = new Uint8Array(b); });
    })
    .catch(function(e) { if (!entry.error) entry.error = String(e && e.message ? e.message : e); })
    .finally(function() { clearTimeout(timer); entry.done = true; });
});
// -1 while running (or unknown), else the status (0 when no reply came).
EM_JS(int, bazaar_fetch_status, (int id), {
  const e = Module.bazaarFetches && Module.bazaarFetches.get(id);
  return e && e.done ? e.status : -1;
});
// This lookup and the next three expect the entry to exist: they belong between a status other
// than -1 and the forget call.
EM_JS(int, bazaar_fetch_body_size, (int id), { return Module.bazaarFetches.get(id).body.length; });
EM_JS(void, bazaar_fetch_copy_body, (int id, char* out), { HEAPU8.set(Module.bazaarFetches.get(id).body, out); });
// The extra byte is for the terminating zero that stringToUTF8 writes: "timed out" needs 9 + 1 =
// 10.
EM_JS(int, bazaar_fetch_error_size, (int id), { return lengthBytesUTF8(Module.bazaarFetches.get(id).error) + 1; });
EM_JS(void, bazaar_fetch_copy_error, (int id, char* out, int size), {
  stringToUTF8(Module.bazaarFetches.get(id).error, out, size);
});
// A fetch that is still running is aborted first; its late callbacks then write to an entry that
// no lookup finds any more.
EM_JS(void, bazaar_fetch_forget, (int id), {
  const e = Module.bazaarFetches && Module.bazaarFetches.get(id);
  if (!e) return;
  if (!e.done) e.controller.abort();
  Module.bazaarFetches.delete(id);
});
// clang-format on

namespace engine::net {

namespace {

// An id in _running has its entry in the page's map until bazaar_fetch_forget, so the two are
// removed together.
class FetchHttpClient final : public HttpClient {
 public:
  explicit FetchHttpClient(HttpTimeouts timeouts) : _timeouts(timeouts) {}
  ~FetchHttpClient() override { CancelAll(); }

  RequestId Start(HttpRequest request) override {
    const RequestId id = ++_nextId;
    // Names and values are joined by line feeds for the JavaScript side to split. A header X with
    // the value 1 becomes "X\n1\n", which splits into "X", "1" and an empty rest that the loop
    // there skips because it has no partner.
    std::string headers;
    for (const auto& [name, value] : request.headers)
      headers += name + "\n" + value + "\n";
    // The call copies the strings and any body it sends before it returns, so the request may end
    // with this method.
    bazaar_fetch_start(static_cast<int>(id), request.method.c_str(), request.url.c_str(), headers.c_str(),
                       request.body.data(), static_cast<int>(request.body.size()),
                       _timeouts.totalMilliseconds);
    _running.insert(id);
    return id;
  }

  std::optional<HttpResponse> Poll(RequestId id) override {
    if (!_running.count(id)) return std::nullopt;
    const int js = static_cast<int>(id);
    const int status = bazaar_fetch_status(js);
    if (status < 0) return std::nullopt;
    HttpResponse response;
    response.status = status;
    // The size is checked before anything is resized, so an overlong body is never copied into the
    // C++ string.
    const auto size = static_cast<std::size_t>(bazaar_fetch_body_size(js));
    if (size > MaxResponseBodyBytes) {
      response.status = 0;
      response.error = "the reply is longer than " + std::to_string(MaxResponseBodyBytes) + " bytes";
    } else {
      response.body.resize(size);
      if (!response.body.empty()) bazaar_fetch_copy_body(js, response.body.data());
    }
    // This tests the fetch's own status, not response.status: an overlong reply that came with 200
    // keeps the message set above.
    if (status == 0) {
      std::string error(static_cast<std::size_t>(bazaar_fetch_error_size(js)), '\0');
      bazaar_fetch_copy_error(js, error.data(), static_cast<int>(error.size()));
      // The buffer counts the terminator, so "timed out" arrives as 10 bytes and is cut back to 9.
      error.resize(error.find('\0'));
      response.error = error.empty() ? "no reply" : error;
    }
    // Only now, since the copies above read from the entry this deletes.
    bazaar_fetch_forget(js);
    _running.erase(id);
    return response;
  }

  void Cancel(RequestId id) override {
    // erase returns 0 for an id that is finished or unknown, so cancelling twice does nothing.
    if (_running.erase(id)) bazaar_fetch_forget(static_cast<int>(id));
  }
  void CancelAll() override {
    for (const RequestId id : _running)
      bazaar_fetch_forget(static_cast<int>(id));
    _running.clear();
  }

 private:
  HttpTimeouts _timeouts;
  RequestId _nextId = 0;
  std::set<RequestId> _running;
};

}  // namespace

std::unique_ptr<HttpClient> CreatePlatformHttpClient(HttpTimeouts timeouts) {
  return std::make_unique<FetchHttpClient>(timeouts);
}

}  // namespace engine::net
