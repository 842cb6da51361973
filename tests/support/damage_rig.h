// For the tests that damage files on purpose and run the program over them: the bytes of
// a file read and written whole, and a keyboard that answers every wait with Enter and
// counts the waits (a wait is the user being told something).
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "runtime/keyboard.h"
#include "runtime/keys.h"

namespace rs::testing {

using Bytes = std::vector<char>;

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
