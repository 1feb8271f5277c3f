#include "sentrix/app/sockets_layer.h"

#include <winsock2.h>

#include <mutex>

namespace sentrix {

namespace {

std::mutex g_lock;
bool g_started = false;

}  // namespace

bool StartSocketsLayer() {
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_started) {
    WSADATA wsa{};
    g_started = WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
  }
  return g_started;
}

void EndSocketsLayer() {
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_started) WSACleanup();
  g_started = false;
}

}  // namespace sentrix
