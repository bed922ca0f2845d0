// After the main job has logged in through the login screen, played and logged
// out, no byte copy of the password is left anywhere in the process's writable
// memory: every copy the client made on the way (the field, the login, the
// request, the frame) was overwritten before it was let go of.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "AssetsDir.h"
#include "app/MainRoad.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "testing/EndToEnd.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __asan_describe_address(void* addr);
#endif

namespace {

// The password, kept only masked so that the test itself holds no plain copy
// once the road has taken it.
constexpr std::uint8_t kMask = 0x5A;
template <std::size_t N>
constexpr std::array<std::uint8_t, N - 1> Masked(const char (&text)[N]) {
    std::array<std::uint8_t, N - 1> out{};
    for (std::size_t i = 0; i + 1 < N; ++i) out[i] = static_cast<std::uint8_t>(text[i]) ^ kMask;
    return out;
}

struct Region {
    std::uintptr_t begin;
    std::uintptr_t end;
};

std::vector<Region> WritableRegions() {
    std::vector<Region> regions;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream in(line);
        std::string range, perms;
        in >> range >> perms;
        if (perms.size() < 2 || perms[0] != 'r' || perms[1] != 'w') continue;
        if (line.find("[vvar") != std::string::npos || line.find("[vsyscall]") != std::string::npos) continue;
        const auto dash = range.find('-');
        Region r{std::stoull(range.substr(0, dash), nullptr, 16), std::stoull(range.substr(dash + 1), nullptr, 16)};
        // The sanitizer's shadow and reserved arenas are terabytes of untouched
        // pages; no copy the client makes lives there.
        if (r.end - r.begin > (std::uintptr_t{1} << 32)) continue;
        regions.push_back(r);
    }
    return regions;
}

// Addresses where a piece of the masked text occurs. Memory is read through
// /proc/self/mem, so the sanitizer's poisoned and freed bytes are read as the
// kernel sees them, not through instrumented loads. A freed block's first
// bytes hold the allocator's own pointers, and a buffer that grew while the
// text was typed holds only its start, so pieces from the middle and the end
// are looked for too.
std::vector<std::uintptr_t> FindCopies(std::span<const std::uint8_t> masked) {
    constexpr std::size_t kPiece = 12;
    const std::size_t middle = masked.size() / 2 - kPiece / 2;
    const std::span<const std::uint8_t> pieces[] = {masked.subspan(0, kPiece), masked.subspan(middle, kPiece),
                                                    masked.subspan(masked.size() - kPiece)};
    constexpr std::size_t kChunk = 1 << 20;
    constexpr std::size_t kOverlap = kPiece - 1;
    void* mapped = mmap(nullptr, kChunk + kOverlap, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return {};
    auto* buffer = static_cast<std::uint8_t*>(mapped);
    const auto own = reinterpret_cast<std::uintptr_t>(buffer);
    std::vector<std::uintptr_t> found;
    const int fd = open("/proc/self/mem", O_RDONLY);
    for (const Region& region : WritableRegions()) {
        if (region.begin <= own && own < region.end) continue;
        for (std::uintptr_t at = region.begin; at < region.end; at += kChunk) {
            const std::size_t want = std::min<std::uintptr_t>(kChunk + kOverlap, region.end - at);
            const ssize_t got = pread(fd, buffer, want, static_cast<off_t>(at));
            if (got <= 0) break;
            const std::size_t size = static_cast<std::size_t>(got);
            for (const auto& piece : pieces) {
                const std::uint8_t first = piece[0] ^ kMask;
                for (std::size_t i = 0; i + kPiece <= size;) {
                    const void* hit = std::memchr(buffer + i, first, size - kPiece + 1 - i);
                    if (hit == nullptr) break;
                    const auto pos = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - buffer);
                    bool same = true;
                    for (std::size_t k = 1; k < kPiece && same; ++k) same = (buffer[pos + k] ^ kMask) == piece[k];
                    if (same && pos < kChunk) found.push_back(at + pos);
                    i = pos + 1;
                }
            }
        }
    }
    close(fd);
    std::memset(buffer, 0, kChunk + kOverlap);
    munmap(mapped, kChunk + kOverlap);
    return found;
}

TEST(PasswordMemory, NoCopyOfThePasswordOutlivesTheMainJob) {
    engine::TestEngine eng;
    engine::LogCapture log;
    QELT::Testing::ClientEnvironment environment;

    // Longer than any short-string buffer, so that every copy is on the heap.
    static constexpr auto masked = Masked("Kx7!uncommon-passphrase-for-the-scan-0193");
    std::string password(masked.size(), '\0');
    for (std::size_t i = 0; i < masked.size(); ++i) password[i] = static_cast<char>(masked[i] ^ kMask);

    std::string error;
    auto config = QELT::Server::LocalServerConfig::Load(std::string(QELT_ASSETS_DIR) + "/local-server.conf", error);
    ASSERT_TRUE(config) << error;
    QELT::App::Options options;
    bool set = false;
    for (auto& account : config->Accounts) {
        if (account.Email == options.email) {
            account.Password = password;  // the server keeps only a keyed hash of it
            set = true;
        }
    }
    ASSERT_TRUE(set);
    QELT::Server::LocalServer server(std::move(*config));
    ASSERT_TRUE(server.Start(0)) << log.AllText();
    options.port = server.Port();
    server.RunOnThread();

    QELT::App::RoadReport report;
    QELT::App::StartMainRoad(options, std::move(password), report);
    QELT::Testing::RealTimeStepper stepper(eng, nullptr);
    stepper.PaceAt(60);
    const bool ended = stepper.Until([] { return engine::Application::IsQuitRequested(); }, 180.0);
    engine::Engine::DestroyAllObjects();
    server.Stop();
    ASSERT_TRUE(ended) << log.AllText();
    ASSERT_EQ(report.failure, "") << log.AllText();

    const std::vector<std::uintptr_t> copies = FindCopies(masked);
#if defined(__SANITIZE_ADDRESS__)
    for (std::uintptr_t at : copies) __asan_describe_address(reinterpret_cast<void*>(at));
#endif
    EXPECT_EQ(copies.size(), 0u) << "copies of the password are left in memory";
}

}  // namespace
