// A stand-in for NVIDIA's management library, loaded by the code under test
// exactly as the real one is (dlopen, then the calls by name). The test sets
// it up through `fake_nvml_configure` with lines of text:
//   init <return code>                  what nvmlInit_v2 answers (default 0)
//   gpu <bus id> <total bytes>          one card, in order
//   graphics <card> <pid> <bytes|na>    a process drawing on a card
//   compute <card> <pid> <bytes|na>     a process computing on one
// Built a second time with KV_FAKE_NVML_BARE: a library that starts but has
// none of the device calls.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Process {
    unsigned int pid = 0;
    unsigned long long bytes = 0;
};

struct Card {
    std::string bus_id;
    unsigned long long total = 0;
    std::vector<Process> graphics;
    std::vector<Process> compute;
};

struct Setup {
    int init_answer = 0;
    std::vector<Card> cards;
    int open_sessions = 0;
};

// One library instance per test, set up before the code under test runs.
Setup& setup() {
    static Setup instance;
    return instance;
}

struct ProcessInfo {
    unsigned int pid;
    unsigned long long used_gpu_memory;
    unsigned int gpu_instance_id;
    unsigned int compute_instance_id;
};

struct PciInfo {
    char bus_id_legacy[16];
    unsigned int domain;
    unsigned int bus;
    unsigned int device;
    unsigned int pci_device_id;
    unsigned int pci_subsystem_id;
    char bus_id[32];
};

struct Memory {
    unsigned long long total;
    unsigned long long free;
    unsigned long long used;
};

constexpr int success = 0;
constexpr int invalid_argument = 2;
constexpr int insufficient_size = 7;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void fake_nvml_configure(const char* text) {
    setup().init_answer = 0;
    setup().cards.clear();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "init") {
            words >> setup().init_answer;
        } else if (kind == "gpu") {
            Card card;
            words >> card.bus_id >> card.total;
            setup().cards.push_back(card);
        } else if (kind == "graphics" || kind == "compute") {
            std::size_t index = 0;
            Process process;
            std::string bytes;
            words >> index >> process.pid >> bytes;
            process.bytes = bytes == "na" ? ~0ULL : std::stoull(bytes);
            auto& card = setup().cards.at(index);
            (kind == "graphics" ? card.graphics : card.compute).push_back(process);
        }
    }
}

// Sessions started and not shut down.
__attribute__((visibility("default"))) int fake_nvml_open_sessions() { return setup().open_sessions; }

__attribute__((visibility("default"))) int nvmlInit_v2() {
    if (setup().init_answer == success) ++setup().open_sessions;
    return setup().init_answer;
}

__attribute__((visibility("default"))) int nvmlShutdown() {
    --setup().open_sessions;
    return success;
}

__attribute__((visibility("default"))) int nvmlDeviceGetCount_v2(unsigned int* count) {
    *count = static_cast<unsigned int>(setup().cards.size());
    return success;
}

#if !defined(KV_FAKE_NVML_BARE)

namespace {

Card* card_of(void* device) {
    const auto index = reinterpret_cast<std::size_t>(device) - 1;
    return index < setup().cards.size() ? &setup().cards[index] : nullptr;
}

int list(const std::vector<Process>& processes, unsigned int* count, ProcessInfo* infos) {
    if (*count < processes.size()) {
        *count = static_cast<unsigned int>(processes.size());
        return insufficient_size;
    }
    for (std::size_t i = 0; i < processes.size(); ++i) infos[i] = {processes[i].pid, processes[i].bytes, 0, 0};
    *count = static_cast<unsigned int>(processes.size());
    return success;
}

}  // namespace

__attribute__((visibility("default"))) int nvmlDeviceGetHandleByIndex_v2(unsigned int index, void** device) {
    if (index >= setup().cards.size()) return invalid_argument;
    *device = reinterpret_cast<void*>(static_cast<std::size_t>(index) + 1);
    return success;
}

__attribute__((visibility("default"))) int nvmlDeviceGetPciInfo_v3(void* device, PciInfo* info) {
    const Card* card = card_of(device);
    if (!card) return invalid_argument;
    std::memset(info, 0, sizeof *info);
    std::snprintf(info->bus_id, sizeof info->bus_id, "%s", card->bus_id.c_str());
    return success;
}

__attribute__((visibility("default"))) int nvmlDeviceGetMemoryInfo(void* device, Memory* memory) {
    const Card* card = card_of(device);
    if (!card) return invalid_argument;
    *memory = {card->total, card->total / 2, card->total - card->total / 2};
    return success;
}

__attribute__((visibility("default"))) int nvmlDeviceGetGraphicsRunningProcesses_v3(void* device, unsigned int* count,
                                                                                    ProcessInfo* infos) {
    const Card* card = card_of(device);
    return card ? list(card->graphics, count, infos) : invalid_argument;
}

__attribute__((visibility("default"))) int nvmlDeviceGetComputeRunningProcesses_v3(void* device, unsigned int* count,
                                                                                   ProcessInfo* infos) {
    const Card* card = card_of(device);
    return card ? list(card->compute, count, infos) : invalid_argument;
}

#endif

}  // extern "C"
