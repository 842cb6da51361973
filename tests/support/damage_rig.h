// For the tests that damage files on purpose and run the program over them: a scratch
// directory in memory where there is one (every run flushes its writes), the bytes of a
// file read and written whole, and a keyboard that answers every wait with Enter and
// counts the waits (a wait is the user being told something).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <iterator>
#include <vector>

#include "runtime/keyboard.h"
#include "runtime/keys.h"

namespace rs::testing {

using Bytes = std::vector<char>;

// A fresh directory under /dev/shm (else the temporary directory), named from `prefix`,
// removed with everything in it afterwards.
class ScratchData {
public:
    explicit ScratchData(const std::string& prefix) {
        namespace fs = std::filesystem;
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchData() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchData(const ScratchData&) = delete;
    ScratchData& operator=(const ScratchData&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline Bytes read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_all(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
}

class CountingKeyboard : public Keyboard {
public:
    int next_key(const std::function<void()>&) override {
        if (++waits > 20) throw KeysExhausted();
        return key::Enter;
    }
    int waits = 0;
};

}  // namespace rs::testing
