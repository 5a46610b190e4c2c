#pragma once
// A bare TCP client for the HTTP servers' tests: it sends exactly the bytes a test writes (slow,
// broken or huge requests no HTTP library would send) from any loopback source address, and reads
// what comes back with a time-out.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testhttp {

class RawConnection {
 public:
  // Connects to 127.0.0.1:`port` from `source` (any 127.x.y.z; empty: the kernel's choice).
  explicit RawConnection(int port, const std::string& source = "") {
    _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_fd < 0) return;
    if (!source.empty()) {
      sockaddr_in from{};
      from.sin_family = AF_INET;
      ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
      if (::bind(_fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
        Close();
        return;
      }
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) Close();
  }
  ~RawConnection() { Close(); }
  RawConnection(RawConnection&& o) noexcept : _fd(std::exchange(o._fd, -1)) {}
  RawConnection& operator=(RawConnection&& o) noexcept {
    if (this != &o) {
      Close();
      _fd = std::exchange(o._fd, -1);
    }
    return *this;
  }

  bool connected() const { return _fd >= 0; }

  // False once the peer has closed or reset the connection.
  bool Send(std::string_view bytes) {
    while (_fd >= 0 && !bytes.empty()) {
      const ssize_t n = ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return _fd >= 0;
  }

  // Reads until the peer closes or `timeout` passes; `closed` tells which.
  std::string ReadUntilClosed(std::chrono::milliseconds timeout, bool* closed = nullptr) {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + timeout;
    if (closed) *closed = false;
    while (_fd >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{_fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[65536];
      const ssize_t n = ::recv(_fd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        if (closed) *closed = true;
        break;
      }
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

  // Reads one reply (head and a Content-Length body); returns its status, or -1 for none in time.
  int ReadReply(std::chrono::milliseconds timeout, std::string* body = nullptr) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (_fd >= 0) {
      const auto headEnd = _pending.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        const std::string head = _pending.substr(0, headEnd);
        std::size_t length = 0;
        const std::string lowered = Lower(head);
        if (auto at = lowered.find("\r\ncontent-length:"); at != std::string::npos)
          length = std::strtoul(head.c_str() + at + 17, nullptr, 10);
        if (_pending.size() >= headEnd + 4 + length) {
          if (body) *body = _pending.substr(headEnd + 4, length);
          _lastHead = head;
          _pending.erase(0, headEnd + 4 + length);
          return head.size() > 12 ? std::atoi(head.c_str() + 9) : -1;
        }
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return -1;
      pollfd p{_fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return -1;
      char buffer[65536];
      const ssize_t n = ::recv(_fd, buffer, sizeof buffer, 0);
      if (n <= 0) return -1;
      _pending.append(buffer, static_cast<std::size_t>(n));
    }
    return -1;
  }

  // The head of the last reply ReadReply returned (status line and header fields).
  const std::string& lastHead() const { return _lastHead; }

  void Close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
  }

  static std::string Lower(std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  }

 private:
  int _fd = -1;
  std::string _pending;
  std::string _lastHead;
};

// A complete HTTP/1.1 request with a Content-Length body.
inline std::string Request(const std::string& method, const std::string& target,
                           const std::vector<std::pair<std::string, std::string>>& headers,
                           const std::string& body = "") {
  std::string out = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (const auto& [name, value] : headers)
    out += name + ": " + value + "\r\n";
  if (!body.empty() || method == "POST") out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return out + "\r\n" + body;
}

}  // namespace testhttp
