/*
 * Makes a throwaway certificate authority in memory and uses it to sign one server certificate.
 * The authority comes first, since the server certificate takes its issuer name, key identifier
 * and signature from it. Each certificate is filled in completely and signed last, because the
 * signature covers names and extensions alike. The caller receives the server's certificate and
 * key and the authority's certificate as PEM; the authority's key is dropped on return, so nothing
 * more can be signed with it.
 */
#include "support/loopback_tls.h"

#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace kv_test::detail {
namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertificatePtr = std::unique_ptr<X509, X509Free>;

// Turns OpenSSL's failing return values into exceptions; the owning pointers free what was built
// so far.
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test authority: ") + what);
}

KeyPtr new_key() {
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "no key");
    return key;
}

// The context lets values refer to the certificates: "hash" is computed from the subject's key,
// "keyid:always" copies the issuer's key identifier, which must therefore have been added already.
// X509_add_ext stores a copy, so the extension is freed here.
void add_extension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    check(extension != nullptr, "bad extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

CertificatePtr new_certificate(const char* common_name, long serial, EVP_PKEY* key) {
    CertificatePtr certificate(X509_new());
    check(certificate != nullptr, "no certificate");
    // Versions count from zero: 2 means X.509 v3, the one that allows extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
    // Valid from an hour ago, for seven days from now.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 7L * 24 * 3600);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
    return certificate;
}

}  // namespace

TestAuthority make_test_authority(const std::vector<std::string>& dns_names) {
    KeyPtr authority_key = new_key();
    CertificatePtr authority = new_certificate("Loopback Test Authority", 1, authority_key.get());
    X509_set_issuer_name(authority.get(), X509_get_subject_name(authority.get()));
    add_extension(authority.get(), authority.get(), NID_basic_constraints, "critical,CA:TRUE");
    add_extension(authority.get(), authority.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    add_extension(authority.get(), authority.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(authority.get(), authority_key.get(), EVP_sha256()) > 0, "cannot sign the authority");

    KeyPtr server_key = new_key();
    CertificatePtr server = new_certificate("127.0.0.1", 2, server_key.get());
    X509_set_issuer_name(server.get(), X509_get_subject_name(authority.get()));
    std::string alt_names = "IP:127.0.0.1";
    for (const std::string& name : dns_names) alt_names += ",DNS:" + name;
    add_extension(server.get(), authority.get(), NID_subject_alt_name, alt_names);
    add_extension(server.get(), authority.get(), NID_basic_constraints, "critical,CA:FALSE");
    add_extension(server.get(), authority.get(), NID_ext_key_usage, "serverAuth");
    add_extension(server.get(), authority.get(), NID_authority_key_identifier, "keyid:always");
    check(X509_sign(server.get(), authority_key.get(), EVP_sha256()) > 0, "cannot sign the server");

    std::unique_ptr<BIO, decltype(&BIO_free)> pem(BIO_new(BIO_s_mem()), &BIO_free);
    check(pem != nullptr && PEM_write_bio_X509(pem.get(), authority.get()) == 1, "cannot write the authority");
    // Points into the BIO's own buffer, with no terminating zero, so the text is copied by length
    // before the BIO goes.
    char* data = nullptr;
    const long length = BIO_get_mem_data(pem.get(), &data);
    return TestAuthority{std::move(server), std::move(server_key), std::string(data, static_cast<std::size_t>(length))};
}

}  // namespace kv_test::detail
