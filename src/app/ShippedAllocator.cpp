// The allocator's settings, in every program linked with the program's allocator (velto and the
// benchmarks: velto_use_shipped_allocator in CMakeLists.txt beside this file). jemalloc reads them before
// the first allocation, from a name the program itself must define.
#include "shell/ProcessMemory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <string_view>
#include <unistd.h>

extern "C" {
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the name and type jemalloc looks for
const char* malloc_conf = ProcessMemory::allocatorSettings;
}

namespace {

using Control = int (*)(const char*, void*, size_t*, void*, size_t);

template <typename T> bool read(Control c, const std::string& name, T& value) {
    size_t size = sizeof value;
    return c(name.c_str(), &value, &size, nullptr, 0) == 0 && size == sizeof value;
}

// One of jemalloc's options as it holds it, in the form malloc_conf gives it; "?" when it cannot be read (an
// option this does not know the type of yet, or one this jemalloc lacks).
std::string option(Control c, std::string_view key) {
    const std::string name = "opt." + std::string(key);
    if (key == "background_thread") {
        bool on = false;
        if (read(c, name, on)) return on ? "true" : "false";
    } else if (key == "narenas") {
        unsigned n = 0;
        if (read(c, name, n)) return std::to_string(n);
    } else if (key == "dirty_decay_ms" || key == "muzzy_decay_ms") {
        ssize_t ms = 0;
        if (read(c, name, ms)) return std::to_string(ms);
    } else if (key == "max_background_threads" || key == "tcache_max") {
        size_t n = 0;
        if (read(c, name, n)) return std::to_string(n);
    }
    return "?";
}

// Whether jemalloc serves the malloc that every library of the process calls (a program of its own may put
// another in front of it): what this thread has been given grows by a block taken through that malloc.
bool servesMalloc(Control c) {
    using Malloc = void* (*)(size_t);
    using Free = void (*)(void*);
    const auto take = reinterpret_cast<Malloc>(dlsym(RTLD_DEFAULT, "malloc"));
    const auto give = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "free"));
    uint64_t before = 0, after = 0;
    if (!take || !give || !read(c, "thread.allocated", before)) return false;
    constexpr size_t block = 4096;
    void* p = take(block);
    const bool counted = read(c, "thread.allocated", after) && after - before >= block;
    // A block of another allocator is left to it: the program ends right after.
    if (counted) give(p);
    return counted;
}

// The allocator that serves this process, with each of the settings as it holds them (read back from it, in
// the form of malloc_conf): "jemalloc 5.3.0-… narenas:2,background_thread:true,…". Looked up, not linked: a
// sanitizer's build runs on the sanitizer's allocator.
std::string allocatorInForce() {
    const auto c = reinterpret_cast<Control>(dlsym(RTLD_DEFAULT, "mallctl"));
    if (!c) return "not jemalloc (the C library's or a sanitizer's allocator)";
    const char* version = nullptr;
    std::string told = "jemalloc ";
    told += read(c, "version", version) && version ? version : "?";
    told += servesMalloc(c) ? " " : " (present, but not serving malloc) ";
    std::string_view rest = ProcessMemory::allocatorSettings;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view pair = rest.substr(0, comma);
        const std::string_view key = pair.substr(0, pair.find(':'));
        told += std::string(key) + ':' + option(c, key);
        if (comma == std::string_view::npos) break;
        told += ',';
        rest.remove_prefix(comma + 1);
    }
    return told;
}

// With VELTO_ALLOCATOR_REPORT set, the program says which allocator serves it with which settings, then the
// settings it was given, and ends before main: the test that holds the benchmarks to the program's allocator
// asks each of them and velto, and they must all answer alike and as set.
const bool reported = [] {
    if (!std::getenv("VELTO_ALLOCATOR_REPORT")) return false;
    std::printf("%s\nset: %s\n", allocatorInForce().c_str(), ProcessMemory::allocatorSettings);
    std::fflush(stdout);
    ::_exit(0);
}();

} // namespace
