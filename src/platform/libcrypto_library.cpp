// The OpenSSL functions the program calls (its SHA-256), each opening the
// library on its first call and then calling its own function. Linking
// libcrypto would load and relocate its four megabytes at every start of the
// program, the command line's quick answers included, though only some
// commands ever take a digest.
#include <dlfcn.h>
#include <openssl/evp.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

// The library's name by its ABI version, as Linux distributions ship it.
constexpr const char* library_name = "libcrypto.so.3";

// The library, opened once from any thread and never closed. The program
// was built against it: without it no digest could be taken at all, so the
// process ends with the loader's reason, as it would have at its start had
// the library been linked.
void* libcrypto() {
    static void* const library = [] {
        void* opened = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
        if (opened == nullptr) {
            const char* reason = dlerror();
            std::fprintf(stderr, "kelvoranth: the digest library could not be loaded: %s\n",
                         reason != nullptr ? reason : library_name);
            std::abort();
        }
        return opened;
    }();
    return library;
}

template <typename Function>
Function bound(const char* name) {
    void* const found = dlsym(libcrypto(), name);
    if (found == nullptr) {
        std::fprintf(stderr, "kelvoranth: %s lacks %s, which this program needs\n", library_name, name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

}  // namespace

// The function, looked up on the first call and kept.
#define KV_LIBCRYPTO_BOUND(name)                                      \
    ([] {                                                             \
        static const auto function = bound<decltype(&::name)>(#name); \
        return function;                                              \
    }())

extern "C" {
EVP_MD_CTX* EVP_MD_CTX_new() { return KV_LIBCRYPTO_BOUND(EVP_MD_CTX_new)(); }
void EVP_MD_CTX_free(EVP_MD_CTX* context) { KV_LIBCRYPTO_BOUND(EVP_MD_CTX_free)(context); }
const EVP_MD* EVP_sha256() { return KV_LIBCRYPTO_BOUND(EVP_sha256)(); }
int EVP_DigestInit_ex(EVP_MD_CTX* context, const EVP_MD* type, ENGINE* engine) {
    return KV_LIBCRYPTO_BOUND(EVP_DigestInit_ex)(context, type, engine);
}
int EVP_DigestUpdate(EVP_MD_CTX* context, const void* bytes, std::size_t count) {
    return KV_LIBCRYPTO_BOUND(EVP_DigestUpdate)(context, bytes, count);
}
int EVP_DigestFinal_ex(EVP_MD_CTX* context, unsigned char* digest, unsigned int* length) {
    return KV_LIBCRYPTO_BOUND(EVP_DigestFinal_ex)(context, digest, length);
}
}
