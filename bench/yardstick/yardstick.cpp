// The yardsticks of the whole-program timings (bench/whole-program), linked to the same
// libraries as the program itself:
//   revscout-yardstick screen      builds one 80 x 25 screen (a box, a title, a menu of
//                                  three lines, a bottom line) and writes it to standard
//                                  output as UTF-8, as a key script's Snap would
//   revscout-yardstick read FILE...  reads each FILE once from the first byte to the
//                                  last, 1 MiB at a time, and says how many bytes it
//                                  read in all
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/cp437.h"
#include "runtime/screen.h"

namespace {

int write_one_screen() {
    rs::Screen s;
    s.blank_all(0x1F);
    s.box({1, 1, 25, 80}, true);
    s.put_text(3, 30, "R e v S c o u t", 0x1E);
    s.put_text(5, 31, "Halvern Lobeshop");
    const char* items[] = {"1. Cam Selection", "2. Tech Notes Q & A", "3. Utility Programs"};
    for (int i = 0; i < 3; ++i) s.put_text(10 + 2 * i, 30, items[i]);
    s.paint({10, 30, 1, 20}, 0x70);
    s.put_text(24, 3, "Press ESC to Exit");
    std::string out;
    for (int r = 1; r <= rs::kRows; ++r) {
        out += rs::cp437::to_utf8(s.row_text(r));
        out += '\n';
    }
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0 ? 0 : 1;
}

int read_once(const char* path, std::vector<char>& buf, unsigned long long& total) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "revscout-yardstick: cannot open %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::fprintf(stderr, "revscout-yardstick: cannot read %s: %s\n", path, std::strerror(errno));
            ::close(fd);
            return 1;
        }
        if (n == 0) break;
        total += static_cast<unsigned long long>(n);
    }
    ::close(fd);
    return 0;
}

int read_all(int n, char** paths) {
    std::vector<char> buf(std::size_t{1} << 20);
    unsigned long long total = 0;
    for (int i = 0; i < n; ++i)
        if (read_once(paths[i], buf, total) != 0) return 1;
    std::printf("%llu\n", total);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "screen" && argc == 2) return write_one_screen();
    if (what == "read" && argc >= 3) return read_all(argc - 2, argv + 2);
    std::fprintf(stderr, "usage: revscout-yardstick screen | read FILE...\n");
    return 2;
}
