// How far a long `build` has come, on one line of standard error that is rewritten in
// place ("revscout-catalog: reading CAMFILE.csv  37 %"). Only for a terminal and for
// large sources: a build from a script or of a small catalogue prints nothing of it.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace rs::tools {

class Progress {
public:
    // Shows nothing unless `on`; then only once the work is at least `from` bytes.
    Progress(std::ostream& err, bool on, std::size_t from = kLargeSources);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // A new stage of `total` bytes of work ("reading", "writing").
    void stage(std::string what, std::size_t total);
    // `done` bytes of the stage are done; the item now at work is `item`.
    void at(const std::string& item, std::size_t done);
    // A stage without a measure: the line says only what is being done.
    void say(const std::string& what);
    // Takes the line away again.
    void finish();

    static constexpr std::size_t kLargeSources = std::size_t{8} << 20;

private:
    std::ostream& err_;
    bool on_;
    std::size_t from_;
    std::string what_;
    std::size_t total_ = 0;
    int shown_ = -1;
    std::string shown_item_;
    std::size_t width_ = 0;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace rs::tools
