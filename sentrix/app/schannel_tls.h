// TLS through the system's Schannel, for STARTTLS and for a port that
// speaks TLS from the start: the client handshake on an open socket, the server's certificate checked against the machine's
// trusted roots and the host name, then records encrypted and decrypted
// on the way through.
#pragma once

#include <windows.h>
#define SECURITY_WIN32
#include <security.h>
#include <schannel.h>

#include <string>
#include <string_view>

namespace sentrix {

class SocketChannel;

class SchannelTls {
 public:
  SchannelTls() = default;
  ~SchannelTls();
  SchannelTls(const SchannelTls&) = delete;
  SchannelTls& operator=(const SchannelTls&) = delete;

  // False when the handshake failed or the certificate is not trusted for
  // `host`; nothing is sent through it then. With `certificateSha256` (32
  // bytes) the server's certificate must be that one instead.
  bool Handshake(SocketChannel& raw, const std::string& host, const std::string& certificateSha256 = {});
  bool Send(SocketChannel& raw, std::string_view plain);
  // Appends at least one decrypted byte.
  bool Receive(SocketChannel& raw, std::string& into);
  // Why the handshake failed, in words for the user; empty when the
  // socket below failed (it says why itself).
  const std::string& trouble() const { return trouble_; }

 private:
  // Runs InitializeSecurityContext until the context is complete, starting
  // with what `incoming_` holds.
  bool Negotiate(SocketChannel& raw, bool first);
  bool ServerTrusted(const std::string& certificateSha256) const;

  CredHandle credentials_{};
  CtxtHandle context_{};
  bool haveCredentials_ = false, haveContext_ = false;
  std::wstring host_;
  SecPkgContext_StreamSizes sizes_{};
  std::string incoming_;  // received, not yet decrypted
  mutable std::string trouble_;
};

}  // namespace sentrix
