// Real HTTP peers on 127.0.0.1 for the HTTP tests: cpp-httplib for routes, and a raw socket
// server that keeps the request bytes exactly as they came (httplib sorts header names).
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

/// An httplib server on an ephemeral port; routes are added before Start().
class TestHttpServer {
 public:
  httplib::Server server;

  void Start() {
    server.set_keep_alive_max_count(1);  // no idle connection holding up stop()
    port_ = server.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TestHttpServer() {
    Release();
    server.stop();
    if (thread_.joinable()) thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  /// Blocks a handler until Release() (or a few seconds, so a failing test still ends).
  void Hold() {
    std::unique_lock lock(m_);
    ++held_;
    cv_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
  }
  void Release() {
    {
      std::lock_guard lock(m_);
      released_ = true;
    }
    cv_.notify_all();
  }
  int held() {
    std::lock_guard lock(m_);
    return held_;
  }

 private:
  int port_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  bool released_ = false;
  int held_ = 0;
};

/// Accepts one connection, keeps the raw request (head and Content-Length body), answers 200 "ok".
class RawCaptureServer {
 public:
  RawCaptureServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 4);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawCaptureServer() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    if (thread_.joinable()) thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::string request() {
    std::lock_guard lock(m_);
    return raw_;
  }

 private:
  void Serve() {
    int c = accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    std::string data;
    char buf[4096];
    size_t need = std::string::npos;
    while (true) {
      ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      data.append(buf, static_cast<size_t>(n));
      size_t head = data.find("\r\n\r\n");
      if (head != std::string::npos && need == std::string::npos) {
        size_t body = 0;
        auto cl = data.find("Content-Length: ");
        if (cl != std::string::npos && cl < head) body = std::stoul(data.substr(cl + 16));
        need = head + 4 + body;
      }
      if (need != std::string::npos && data.size() >= need) break;
    }
    {
      std::lock_guard lock(m_);
      raw_ = data;
    }
    const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    send(c, reply, sizeof reply - 1, MSG_NOSIGNAL);
    close(c);
  }
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::string raw_;
};
