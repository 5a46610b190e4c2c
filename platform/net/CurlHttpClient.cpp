/*
 * Runs HTTP transfers on one libcurl multi handle without a thread of its own. A request becomes a
 * heap-held record with its own easy handle; bytes move only while some request is polled, and a
 * poll drives all transfers, so a finished one keeps its result in the map until its own id is
 * asked for. To drop a transfer, its curl handles are released first and the record is erased
 * after, because the record has no destructor that frees them.
 */
#include <curl/curl.h>

#include <map>
#include <mutex>
#include <string>

#include "platform/net/HttpClient.h"

namespace engine::net {

namespace {

// curl_global_init must not run twice at once, so clients created on different threads share this
// flag.
std::once_flag globalInit;

// curl keeps raw pointers into this record (the write target, the error buffer, the POST body), so
// it lives behind a unique_ptr and does not move while the easy handle exists.
struct Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string requestBody;
  HttpResponse response;
  bool done = false;
  bool oversize = false;  // the reply passed MaxResponseBodyBytes
  char error[CURL_ERROR_SIZE] = {};
};

// The body never exceeds the cap, so the subtraction cannot wrap. With a cap of 1,048,576 and
// 1,048,000 bytes held, 576 are left: a chunk of 576 is appended, one of 577 is refused.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  Transfer& t = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (bytes > MaxResponseBodyBytes - t.response.body.size()) {
    t.oversize = true;
    return 0;  // curl ends the transfer with a write error
  }
  t.response.body.append(data, bytes);
  return bytes;
}

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(HttpTimeouts timeouts) : _timeouts(timeouts) {
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _multi = curl_multi_init();
  }
  ~CurlHttpClient() override {
    CancelAll();
    curl_multi_cleanup(_multi);
  }

  RequestId Start(HttpRequest request) override {
    const RequestId id = ++_nextId;
    auto transfer = std::make_unique<Transfer>();
    Transfer& t = *transfer;
    t.easy = curl_easy_init();
    t.requestBody = std::move(request.body);
    for (const auto& [name, value] : request.headers) {
      std::string line = name;
      line += ": ";
      line += value;
      t.headers = curl_slist_append(t.headers, line.c_str());
    }
    t.headers = curl_slist_append(t.headers, "Expect:");  // no 100-continue round trip
    // curl copies this string and the header lines, but not the POST body below, which is why the
    // body was moved into the record.
    curl_easy_setopt(t.easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);
    curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_timeouts.connectMilliseconds));
    curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(_timeouts.totalMilliseconds));
    curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
    // A declared length over the cap is refused before the body comes.
    curl_easy_setopt(t.easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxResponseBodyBytes));
    curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https");
    if (request.method == "POST") {
      curl_easy_setopt(t.easy, CURLOPT_POST, 1L);
      curl_easy_setopt(t.easy, CURLOPT_POSTFIELDS, t.requestBody.data());
      // The explicit size lets the body hold zero bytes, which would otherwise end it.
      curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.requestBody.size()));
    } else if (request.method != "GET") {
      curl_easy_setopt(t.easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl_multi_add_handle(_multi, t.easy);
    _transfers.emplace(id, std::move(transfer));
    return id;
  }

  std::optional<HttpResponse> Poll(RequestId id) override {
    Drive();
    auto it = _transfers.find(id);
    // An unknown, cancelled or already collected id gets an error reply, so a caller polling it
    // does not wait forever.
    if (it == _transfers.end()) {
      HttpResponse gone;
      gone.error = "unknown request";
      return gone;
    }
    if (!it->second->done) return std::nullopt;
    HttpResponse result = std::move(it->second->response);
    Release(*it->second);
    _transfers.erase(it);
    return result;
  }

  void Cancel(RequestId id) override {
    auto it = _transfers.find(id);
    if (it == _transfers.end()) return;
    Release(*it->second);
    _transfers.erase(it);
  }

  void CancelAll() override {
    for (auto& [id, t] : _transfers)
      Release(*t);
    _transfers.clear();
  }

 private:
  void Drive() {
    int running = 0;
    curl_multi_perform(_multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      for (auto& [id, t] : _transfers) {
        if (t->easy != message->easy_handle) continue;
        t->done = true;
        if (message->data.result == CURLE_OK) {
          // curl writes a long through this pointer, so an int would not do.
          long status = 0;
          curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
          t->response.status = static_cast<int>(status);
        } else {
          t->response.status = 0;
          t->response.body.clear();
          // An undeclared overlong body ends as a plain write error, hence the flag is looked at
          // before curl's own texts. The error buffer comes next, since it is more specific than
          // the general text for the code.
          t->response.error =
              t->oversize || message->data.result == CURLE_FILESIZE_EXCEEDED
                  ? "the reply is longer than " + std::to_string(MaxResponseBodyBytes) + " bytes"
              : t->error[0] ? t->error
                            : curl_easy_strerror(message->data.result);
        }
        break;
      }
    }
  }

  void Release(Transfer& t) {
    // The easy handle leaves the multi handle before its cleanup, and the header list is freed
    // last because the easy handle points to it until then. The nulls make a second call harmless.
    if (t.easy) {
      curl_multi_remove_handle(_multi, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    curl_slist_free_all(t.headers);
    t.headers = nullptr;
  }

  HttpTimeouts _timeouts;
  CURLM* _multi = nullptr;
  RequestId _nextId = 0;
  std::map<RequestId, std::unique_ptr<Transfer>> _transfers;
};

}  // namespace

std::unique_ptr<HttpClient> CreateCurlHttpClient(HttpTimeouts timeouts) {
  return std::make_unique<CurlHttpClient>(timeouts);
}

std::unique_ptr<HttpClient> CreatePlatformHttpClient(HttpTimeouts timeouts) {
  return CreateCurlHttpClient(timeouts);
}

}  // namespace engine::net
