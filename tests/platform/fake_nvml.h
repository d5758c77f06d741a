#pragma once
// The test's own hold on the fake NVIDIA library (see fake_nvml.cpp): it
// loads the library first and sets it up, so the code under test, loading
// the same path, finds the same instance with that setup.

#include <dlfcn.h>

#include <memory>
#include <string>

namespace kelvoranth::platform::fixtures {

// Where the builds put the two fakes, each named as the real library.
inline const std::string fake_nvml_library = KV_FAKE_NVML_PATH;
inline const std::string bare_nvml_library = KV_BARE_NVML_PATH;

class FakeNvml {
public:
    explicit FakeNvml(const std::string& library, const char* setup_text = "")
        : handle_(::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (handle_) configure(setup_text);
    }
    [[nodiscard]] bool is_loaded() const { return handle_ != nullptr; }
    void configure(const char* setup_text) const {
        reinterpret_cast<void (*)(const char*)>(::dlsym(handle_.get(), "fake_nvml_configure"))(setup_text);
    }
    // Sessions the code under test started and did not shut down.
    [[nodiscard]] int open_sessions() const {
        return reinterpret_cast<int (*)()>(::dlsym(handle_.get(), "fake_nvml_open_sessions"))();
    }

private:
    struct Close {
        void operator()(void* handle) const noexcept { ::dlclose(handle); }
    };
    std::unique_ptr<void, Close> handle_;
};

}  // namespace kelvoranth::platform::fixtures
