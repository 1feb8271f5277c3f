#include "sentrix/app/schannel_tls.h"

#include <wincrypt.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/win32/text.h"
#include "sentrix/app/smtp_socket.h"

namespace sentrix {

namespace {

constexpr DWORD kContextFlags = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                                ISC_REQ_EXTENDED_ERROR | ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM |
                                ISC_REQ_MANUAL_CRED_VALIDATION;

// A handshake message that would not end is refused at this size.
constexpr size_t kMaxHandshakeBytes = 256 * 1024;

std::string CertificateTrouble(long error) {
  switch (error) {
    case CERT_E_CN_NO_MATCH: return "the server's certificate is not valid for this name";
    case CERT_E_EXPIRED: return "the server's certificate has expired or is not valid yet";
    case CERT_E_REVOKED: return "the server's certificate has been revoked";
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING:
      return "the server's certificate is not vouched for by an authority this computer trusts";
    default: return "the server's certificate is not valid";
  }
}

}  // namespace

SchannelTls::~SchannelTls() {
  if (haveContext_) DeleteSecurityContext(&context_);
  if (haveCredentials_) FreeCredentialsHandle(&credentials_);
}

bool SchannelTls::Handshake(SocketChannel& raw, const std::string& host, const std::string& certificateSha256) {
  host_ = common::Widen(host);
  SCHANNEL_CRED cred{};
  cred.dwVersion = SCHANNEL_CRED_VERSION;
  cred.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT;
  // The certificate is checked here, after the handshake, the same way on
  // every version of the platform.
  cred.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS | SCH_USE_STRONG_CRYPTO;
  TimeStamp expiry{};
  wchar_t package[] = UNISP_NAME_W;
  if (AcquireCredentialsHandleW(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr, &cred, nullptr, nullptr,
                                &credentials_, &expiry) != SEC_E_OK) {
    // Older systems refuse a protocol they do not know: the system's own choice then.
    cred.grbitEnabledProtocols = 0;
    if (AcquireCredentialsHandleW(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr, &cred, nullptr, nullptr,
                                  &credentials_, &expiry) != SEC_E_OK) {
      trouble_ = "this computer could not set up TLS";
      return false;
    }
  }
  haveCredentials_ = true;
  if (!Negotiate(raw, true)) return false;
  if (!ServerTrusted(certificateSha256)) return false;
  trouble_.clear();
  return QueryContextAttributesW(&context_, SECPKG_ATTR_STREAM_SIZES, &sizes_) == SEC_E_OK &&
         sizes_.cbMaximumMessage > 0;
}

bool SchannelTls::Negotiate(SocketChannel& raw, bool first) {
  bool start = first;
  for (;;) {
    if (!start && incoming_.empty() && !raw.ReceiveRaw(incoming_)) return false;
    SecBuffer inBuffers[2] = {{static_cast<unsigned long>(incoming_.size()), SECBUFFER_TOKEN, incoming_.data()},
                              {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc in{SECBUFFER_VERSION, 2, inBuffers};
    SecBuffer outBuffer{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc out{SECBUFFER_VERSION, 1, &outBuffer};
    unsigned long attributes = 0;
    const SECURITY_STATUS status = InitializeSecurityContextW(
        &credentials_, start ? nullptr : &context_, start ? host_.data() : nullptr, kContextFlags, 0, 0,
        start ? nullptr : &in, 0, start ? &context_ : nullptr, &out, &attributes, nullptr);
    if (start) haveContext_ = status == SEC_E_OK || status == SEC_I_CONTINUE_NEEDED;
    start = false;
    if (outBuffer.pvBuffer) {
      const bool sent = outBuffer.cbBuffer == 0 ||
                        raw.SendRaw(std::string_view(static_cast<const char*>(outBuffer.pvBuffer), outBuffer.cbBuffer));
      FreeContextBuffer(outBuffer.pvBuffer);
      if (!sent) return false;
    }
    if (status == SEC_E_INCOMPLETE_MESSAGE) {
      if (incoming_.size() > kMaxHandshakeBytes || !raw.ReceiveRaw(incoming_)) return false;
      continue;
    }
    if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED) {
      char code[16];
      snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
      trouble_ = std::string("the encrypted connection could not be set up (the server does not speak TLS on this "
                             "port, or no version both sides know; error ") + code + ")";
      return false;
    }
    // What the server sent beyond this message stays for the next round.
    if (inBuffers[1].BufferType == SECBUFFER_EXTRA && inBuffers[1].cbBuffer <= incoming_.size())
      incoming_.erase(0, incoming_.size() - inBuffers[1].cbBuffer);
    else
      incoming_.clear();
    if (status == SEC_E_OK) return true;
  }
}

bool SchannelTls::ServerTrusted(const std::string& certificateSha256) const {
  PCCERT_CONTEXT certificate = nullptr;
  if (QueryContextAttributesW(const_cast<CtxtHandle*>(&context_), SECPKG_ATTR_REMOTE_CERT_CONTEXT, &certificate) !=
          SEC_E_OK ||
      !certificate) {
    trouble_ = "the server showed no certificate";
    return false;
  }
  if (!certificateSha256.empty()) {
    BYTE hash[32] = {};
    DWORD size = sizeof hash;
    const bool same = CryptHashCertificate(0, CALG_SHA_256, 0, certificate->pbCertEncoded, certificate->cbCertEncoded,
                                           hash, &size) &&
                      size == sizeof hash && certificateSha256.size() == sizeof hash &&
                      std::equal(hash, hash + sizeof hash, reinterpret_cast<const BYTE*>(certificateSha256.data()));
    CertFreeCertificateContext(certificate);
    if (!same) trouble_ = "the server's certificate is not the one pinned in the setting CertificateSha256";
    return same;
  }
  CERT_CHAIN_PARA chainPara{};
  chainPara.cbSize = sizeof chainPara;
  LPSTR usages[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH)};
  chainPara.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
  chainPara.RequestedUsage.Usage.cUsageIdentifier = 1;
  chainPara.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  bool trusted = false;
  if (CertGetCertificateChain(nullptr, certificate, nullptr, certificate->hCertStore, &chainPara, 0, nullptr,
                              &chain)) {
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.pwszServerName = const_cast<wchar_t*>(host_.c_str());
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS result{};
    result.cbSize = sizeof result;
    trusted = CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &result) && result.dwError == 0;
    CertFreeCertificateChain(chain);
    if (!trusted) trouble_ = CertificateTrouble(static_cast<long>(result.dwError));
  } else {
    trouble_ = "the server's certificate could not be checked";
  }
  CertFreeCertificateContext(certificate);
  return trusted;
}

bool SchannelTls::Send(SocketChannel& raw, std::string_view plain) {
  std::vector<char> record(sizes_.cbHeader + sizes_.cbMaximumMessage + sizes_.cbTrailer);
  while (!plain.empty()) {
    const size_t n = std::min<size_t>(plain.size(), sizes_.cbMaximumMessage);
    std::copy_n(plain.data(), n, record.data() + sizes_.cbHeader);
    SecBuffer buffers[4] = {
        {sizes_.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
        {static_cast<unsigned long>(n), SECBUFFER_DATA, record.data() + sizes_.cbHeader},
        {sizes_.cbTrailer, SECBUFFER_STREAM_TRAILER, record.data() + sizes_.cbHeader + n},
        {0, SECBUFFER_EMPTY, nullptr},
    };
    SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
    if (EncryptMessage(&context_, 0, &desc, 0) != SEC_E_OK) return false;
    const size_t total = buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer;
    if (!raw.SendRaw(std::string_view(record.data(), total))) return false;
    plain.remove_prefix(n);
  }
  return true;
}

bool SchannelTls::Receive(SocketChannel& raw, std::string& into) {
  const size_t before = into.size();
  for (;;) {
    if (incoming_.empty() && !raw.ReceiveRaw(incoming_)) return false;
    SecBuffer buffers[4] = {{static_cast<unsigned long>(incoming_.size()), SECBUFFER_DATA, incoming_.data()},
                            {0, SECBUFFER_EMPTY, nullptr},
                            {0, SECBUFFER_EMPTY, nullptr},
                            {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
    const SECURITY_STATUS status = DecryptMessage(&context_, &desc, 0, nullptr);
    if (status == SEC_E_INCOMPLETE_MESSAGE) {
      if (incoming_.size() > kMaxHandshakeBytes || !raw.ReceiveRaw(incoming_)) return false;
      continue;
    }
    if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE) return false;  // closed or broken
    std::string extra;
    for (const SecBuffer& b : buffers) {
      if (b.BufferType == SECBUFFER_DATA && b.cbBuffer) into.append(static_cast<const char*>(b.pvBuffer), b.cbBuffer);
      if (b.BufferType == SECBUFFER_EXTRA && b.cbBuffer) extra.assign(static_cast<const char*>(b.pvBuffer), b.cbBuffer);
    }
    incoming_ = std::move(extra);
    // Messages after the handshake (session tickets of TLS 1.3) go back
    // through the context.
    if (status == SEC_I_RENEGOTIATE && !Negotiate(raw, false)) return false;
    if (into.size() > before) return true;
  }
}

}  // namespace sentrix
