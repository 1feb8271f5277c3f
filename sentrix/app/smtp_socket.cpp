#include "sentrix/app/smtp_socket.h"

#include <ws2tcpip.h>

#include <algorithm>

#include "sentrix/app/schannel_tls.h"
#include "sentrix/app/sockets_layer.h"

namespace sentrix {

namespace {

constexpr size_t kReceiveSize = 4096;

}  // namespace

SocketChannel::SocketChannel(HANDLE cancel, std::chrono::milliseconds stepTimeout, Clock::time_point deadline,
                             std::string certificateSha256)
    : cancel_(cancel),
      stepTimeout_(stepTimeout),
      deadline_(deadline),
      event_(WSACreateEvent()),
      certificateSha256_(std::move(certificateSha256)) {}

SocketChannel::~SocketChannel() {
  tls_.reset();
  Close();
  if (event_ != WSA_INVALID_EVENT) WSACloseEvent(event_);
}

void SocketChannel::Close() {
  if (socket_ == INVALID_SOCKET) return;
  closesocket(socket_);
  socket_ = INVALID_SOCKET;
}

std::string SocketChannel::Peer() const { return host_ + ":" + std::to_string(port_); }

bool SocketChannel::Wait(long events) {
  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline_) {
      trouble_ = "the server " + Peer() + " took longer than the time allowed for the whole mail";
      return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - now);
    const DWORD timeout = static_cast<DWORD>(std::min(left, stepTimeout_).count());
    HANDLE handles[2] = {event_, cancel_};
    const DWORD waited = WSAWaitForMultipleEvents(cancel_ ? 2 : 1, handles, FALSE, timeout, FALSE);
    if (waited == WSA_WAIT_TIMEOUT) {
      trouble_ = "no answer from " + Peer() + " within " +
                 std::to_string(std::chrono::duration_cast<std::chrono::seconds>(std::min(left, stepTimeout_)).count()) +
                 " s";
      return false;
    }
    if (waited != WSA_WAIT_EVENT_0) {
      trouble_ = waited == WSA_WAIT_EVENT_0 + 1 ? "the sending was cancelled" : "the connection failed";
      return false;
    }
    WSANETWORKEVENTS happened{};
    if (WSAEnumNetworkEvents(socket_, event_, &happened) != 0) {
      trouble_ = "the connection failed";
      return false;
    }
    if (happened.lNetworkEvents & FD_CLOSE) peerClosed_ = true;
    if (happened.lNetworkEvents & FD_CONNECT) {
      const int error = happened.iErrorCode[FD_CONNECT_BIT];
      if (error == WSAECONNREFUSED) trouble_ = Peer() + " refused the connection";
      else if (error != 0) trouble_ = Peer() + " could not be reached (error " + std::to_string(error) + ")";
      return error == 0;
    }
    if (happened.lNetworkEvents & events) return true;
    if (peerClosed_) return (events & FD_READ) != 0;  // what is left to read is still read
  }
}

bool SocketChannel::Connect(const std::string& host, uint16_t port, bool tlsFromStart) {
  host_ = host;
  port_ = port;
  if (event_ == WSA_INVALID_EVENT) {
    trouble_ = "the connection could not be set up";
    return false;
  }
  // The sockets layer comes with the first mail, not with Sentrix's start.
  if (!StartSocketsLayer()) {
    trouble_ = "the Windows Sockets layer could not be started";
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
    trouble_ = "the server name " + host + " could not be found";
    return false;
  }
  bool connected = false;
  for (addrinfo* a = found; a && !connected; a = a->ai_next) {
    socket_ = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (socket_ == INVALID_SOCKET) continue;
    peerClosed_ = false;
    // Event selection makes the socket non-blocking: every wait is ours.
    if (WSAEventSelect(socket_, event_, FD_CONNECT | FD_CLOSE) == 0) {
      if (connect(socket_, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0) connected = true;
      else if (WSAGetLastError() == WSAEWOULDBLOCK) connected = Wait(FD_CONNECT);
    }
    if (!connected) Close();
  }
  freeaddrinfo(found);
  if (!connected) {
    if (trouble_.empty()) trouble_ = Peer() + " could not be reached";
    return false;
  }
  trouble_.clear();
  if (WSAEventSelect(socket_, event_, FD_READ | FD_WRITE | FD_CLOSE) != 0) {
    trouble_ = "the connection failed";
    return false;
  }
  return !tlsFromStart || StartTls();
}

bool SocketChannel::SendRaw(std::string_view bytes) {
  while (!bytes.empty()) {
    if (socket_ == INVALID_SOCKET) return false;
    if (WaitForSingleObject(cancel_, 0) == WAIT_OBJECT_0) {
      trouble_ = "the sending was cancelled";
      return false;
    }
    if (Clock::now() >= deadline_) {
      trouble_ = "the server " + Peer() + " took longer than the time allowed for the whole mail";
      return false;
    }
    const int chunk = static_cast<int>(std::min<size_t>(bytes.size(), 65536));
    const int sent = send(socket_, bytes.data(), chunk, 0);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<size_t>(sent));
      continue;
    }
    if (sent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK && !peerClosed_ && Wait(FD_WRITE)) continue;
    if (peerClosed_) trouble_ = "the server " + Peer() + " closed the connection";
    else if (sent == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) trouble_ = "the connection to " + Peer() + " failed";
    return false;
  }
  return true;
}

bool SocketChannel::ReceiveRaw(std::string& into) {
  char buffer[kReceiveSize];
  for (;;) {
    if (socket_ == INVALID_SOCKET) return false;
    if (WaitForSingleObject(cancel_, 0) == WAIT_OBJECT_0) {
      trouble_ = "the sending was cancelled";
      return false;
    }
    const int got = recv(socket_, buffer, static_cast<int>(sizeof buffer), 0);
    if (got > 0) {
      into.append(buffer, static_cast<size_t>(got));
      return true;
    }
    if (got == 0 || peerClosed_) {
      trouble_ = "the server " + Peer() + " closed the connection";
      return false;
    }
    if (WSAGetLastError() != WSAEWOULDBLOCK) {
      trouble_ = "the connection to " + Peer() + " failed";
      return false;
    }
    if (!Wait(FD_READ)) return false;
  }
}

bool SocketChannel::Send(std::string_view bytes) { return tls_ ? tls_->Send(*this, bytes) : SendRaw(bytes); }

bool SocketChannel::Receive(std::string& into) { return tls_ ? tls_->Receive(*this, into) : ReceiveRaw(into); }

bool SocketChannel::StartTls() {
  auto tls = std::make_unique<SchannelTls>();
  if (!tls->Handshake(*this, host_, certificateSha256_)) {
    if (!tls->trouble().empty()) trouble_ = tls->trouble();
    return false;
  }
  tls_ = std::move(tls);
  return true;
}

std::string SocketChannel::LocalAddressLiteral() const {
  sockaddr_storage local{};
  int size = sizeof local;
  char text[INET6_ADDRSTRLEN] = {};
  if (socket_ == INVALID_SOCKET || getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &size) != 0)
    return "[127.0.0.1]";
  if (local.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&local);
    if (!inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text)) return "[127.0.0.1]";
    return std::string("[IPv6:") + text + "]";
  }
  const auto* v4 = reinterpret_cast<const sockaddr_in*>(&local);
  if (!inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text)) return "[127.0.0.1]";
  return std::string("[") + text + "]";
}

}  // namespace sentrix
