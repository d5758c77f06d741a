#pragma once
// support/loopback_tls.h: an authority made by the test for the loopback
// host's TLS mode, and the server certificate it signs (for 127.0.0.1 and
// any extra DNS names). Private to the loopback host.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kv_test::detail {

struct X509Free {
    void operator()(X509* certificate) const noexcept { X509_free(certificate); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};

struct TestAuthority {
    std::unique_ptr<X509, X509Free> server_certificate;
    std::unique_ptr<EVP_PKEY, KeyFree> server_key;
    // The authority's certificate as PEM text: what a client is told to trust.
    std::string authority_pem;
};

// Throws std::runtime_error when OpenSSL refuses (never expected).
[[nodiscard]] TestAuthority make_test_authority(const std::vector<std::string>& dns_names);

}  // namespace kv_test::detail
