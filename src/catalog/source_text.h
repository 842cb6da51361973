// A source file's text, read once from its start to its end. A regular file is mapped
// and the pages already read are handed back as the reader moves on, so that a source
// of any size costs little memory; anything else is read into memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rs::tools {

class SourceText {
public:
    SourceText() = default;
    ~SourceText();
    SourceText(const SourceText&) = delete;
    SourceText& operator=(const SourceText&) = delete;

    // Opens the file; false when it is missing or cannot be read.
    bool open(const std::string& path);
    std::string_view text() const { return text_; }
    // The text before `offset` will not be read again.
    void done_before(std::size_t offset);
    // The whole pages within [from, to) will not be read again (safe from several
    // threads, each on its own part).
    void done_within(std::size_t from, std::size_t to) const;

private:
    void* map_ = nullptr;
    std::size_t mapped_ = 0;
    std::size_t released_ = 0;
    std::string copy_;
    std::string_view text_;
};

}  // namespace rs::tools
