// The floor a first scan is judged against, as a program of its own so that its start counts as the
// program's does: list the song files under a folder and open every one with TagLib (tags and audio
// properties as TagLib reads them by default), on as many threads as the process may use cores, each
// taking the next file as it finishes. Nothing is kept, converted or written.
//   bench_taglib_floor FOLDER [THREADS]
// Prints the number of files and the seconds from main to the last file read.
#include <taglib/fileref.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

bool playable(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    if (ext.size() < 2) return false;
    ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    static const char* const extensions[] = {"mp3",  "m4a", "m4b", "aac",  "alac",
                                             "flac", "wav", "aif", "aiff", "caf"};
    return std::any_of(std::begin(extensions), std::end(extensions), [&](const char* e) { return ext == e; });
}

int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return int(std::thread::hardware_concurrency());
    return std::max(1, CPU_COUNT(&set));
}

} // namespace

int main(int argc, char* argv[]) {
    const auto start = std::chrono::steady_clock::now();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [THREADS]\n", argv[0]);
        return 2;
    }
    const int threadCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : usableCores();
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(argv[1], error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (playable(it->path())) files.push_back(it->path().string());
    }
    std::atomic<size_t> next{0};
    std::atomic<size_t> opened{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&] {
            for (size_t i = next++; i < files.size(); i = next++) {
                TagLib::FileRef ref(files[i].c_str());
                if (!ref.isNull()) ++opened;
            }
        });
    for (auto& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("files %zu opened %zu threads %d seconds %.4f\n", files.size(), opened.load(), threadCount,
                seconds);
    return 0;
}
