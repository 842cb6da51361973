// The progress line of a long build.
#include "catalog/progress.h"

namespace rs::tools {

Progress::Progress(std::ostream& err, bool on, std::size_t from) : err_(err), on_(on), from_(from) {}

Progress::~Progress() { finish(); }

void Progress::stage(std::string what, std::size_t total) {
    what_ = std::move(what);
    total_ = total;
    // -1 equals no percentage, so the new stage's first figure is not taken for a repeat. width_
    // is kept, because the old line is still on the screen to be overwritten.
    shown_ = -1;
    shown_item_.clear();
}

void Progress::at(const std::string& item, std::size_t done) {
    if (!on_ || total_ < from_) return;
    // The first case also covers a total of 0, which would otherwise be a division by zero.
    const int percent = static_cast<int>(done >= total_ ? 100 : done * 100 / total_);
    if (percent == shown_ && item == shown_item_) return;
    // At most ten lines a second, except when the item changes.
    const auto now = std::chrono::steady_clock::now();
    if (item == shown_item_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    shown_ = percent;
    shown_item_ = item;
    std::string line = "revscout-catalog: " + what_ + " " + item + "  " + std::to_string(percent) + " %";
    const std::size_t used = line.size();
    // Blanks cover the tail of a longer line before: 60 characters after 70 get 10 blanks, and
    // width_ becomes 60.
    if (line.size() < width_) line.append(width_ - line.size(), ' ');
    width_ = used;
    err_ << '\r' << line << std::flush;
}

void Progress::say(const std::string& what) {
    if (!on_ || total_ < from_) return;
    std::string line = "revscout-catalog: " + what;
    const std::size_t used = line.size();
    if (line.size() < width_) line.append(width_ - line.size(), ' ');
    width_ = used;
    shown_ = -1;
    err_ << '\r' << line << std::flush;
}

void Progress::finish() {
    // Width 0 means no line is standing, so the destructor prints nothing after an earlier
    // finish().
    if (width_ == 0) return;
    err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    width_ = 0;
}

}  // namespace rs::tools
