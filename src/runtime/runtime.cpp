#include "runtime/runtime.h"

#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "runtime/help_file.h"
#include "runtime/wrap_lines.h"

namespace rs {

int Runtime::wait_key() {
    show_note();
    for (;;) {
        refresh();
        int k = put_back_;
        put_back_ = 0;
        if (k == 0) k = keyboard_->next_key([this] { run_idle(); });
        take_note_away();
        if (k == key::Unused) continue;
        if (k == key::Interrupt) {
            if (screen.open_windows() != interrupt_as_esc_) {
                if (ask_to_end()) throw EndRequested(130);
                continue;
            }
            k = key::Esc;
        }
        last_key_ = k;
        return k;
    }
}

int Runtime::wait_any_key() {
    show_note();
    refresh();
    const int k = keyboard_->next_key([this] { run_idle(); });
    take_note_away();
    last_key_ = k;
    return k;
}

void Runtime::run_idle() {
    if (idle_) idle_();
    display_->show(screen);
}

void Runtime::set_help_file(const std::string& path) {
    help_file_ = path;
    help_topics_.clear();
    help_read_ = false;
}

std::string Runtime::help_text(const std::string& topic) const {
    if (!help_read_) {
        help_read_ = true;
        // A pipe in place of the help file would never end: only a regular file is read.
        struct stat st {};
        if (::stat(help_file_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) help_topics_ = read_help_file(help_file_);
    }
    auto it = help_topics_.find(topic);
    return it == help_topics_.end() ? std::string() : it->second;
}

void Runtime::show_help(const std::string& topic, const std::vector<std::string>& lead) {
    std::vector<std::string> lines;
    std::istringstream in(help_text(topic));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    if (lines.empty()) lines.push_back(topic.empty() ? "No help is available here."
                                                     : "No help is available for " + topic + ".");
    if (!lead.empty()) {
        std::vector<std::string> all = lead;
        all.emplace_back();
        all.insert(all.end(), lines.begin(), lines.end());
        lines = std::move(all);
    }
    if (lines.size() > 19) lines.resize(19);
    const Rect r{2, 4, static_cast<int>(lines.size()) + 4, 74};
    screen.save_window(r);
    screen.blank(r, 0x1F);
    screen.box(r, true, 0x1F);
    std::string title = " Help" + (topic.empty() ? std::string() : ": " + topic) + " ";
    screen.put_text(r.row, r.col + (r.width - static_cast<int>(title.size())) / 2, title, 0x1E);
    for (std::size_t i = 0; i < lines.size(); ++i)
        screen.put_text(r.row + 1 + static_cast<int>(i), r.col + 2, lines[i].substr(0, 71));
    const std::string foot = " Press any key to go back ";
    screen.put_text(r.row + r.height - 1, r.col + (r.width - static_cast<int>(foot.size())) / 2, foot,
                    0x1E);
    screen.cursor_off();
    int saved_key = last_key_;
    wait_any_key();
    last_key_ = saved_key;  // the key that closes help is not an answer
    screen.restore_window();
}

namespace {

// A box of red lines in the middle of the screen, as wide as its longest line.
void message_box(Screen& screen, const std::vector<std::string>& lines) {
    std::size_t longest = 0;
    for (const std::string& l : lines) longest = std::max(longest, l.size());
    const int width = static_cast<int>(longest) + 4;
    const Rect r{11, (kCols - width) / 2 + 1, static_cast<int>(lines.size()) + 2, width};
    screen.blank(r, 0x4F);
    screen.box(r, false, 0x4F);
    for (std::size_t i = 0; i < lines.size(); ++i) screen.put_text(12 + static_cast<int>(i), r.col + 2, lines[i]);
}

}  // namespace

void Runtime::stop(const std::string& message) {
    // One line of up to 76 characters; a longer message goes on up to four lines. When
    // the program waits for a key before it ends, the box says so.
    std::vector<std::string> lines =
        message.size() <= 76 ? std::vector<std::string>{message} : wrap_lines(message, 76, 4);
    if (wait_on_stop_) lines.emplace_back("Press any key to end RevScout");
    message_box(screen, lines);
    screen.cursor_off();
    refresh();
    if (wait_on_stop_) {
        try {
            keyboard_->next_key([] {});
        } catch (const KeysExhausted&) {
        } catch (const EndRequested&) {  // a signal during the wait: the stop ends it anyway
        }
    }
    throw StopProgram(message);
}

void Runtime::notify(const std::string& message) {
    std::vector<std::string> lines = wrap_lines(message, 76, 4);
    lines.push_back("Press any key to go on");
    std::size_t longest = 0;
    for (const std::string& l : lines) longest = std::max(longest, l.size());
    const int width = static_cast<int>(longest) + 4;
    screen.save_window({11, (kCols - width) / 2 + 1, static_cast<int>(lines.size()) + 2, width});
    message_box(screen, lines);
    screen.cursor_off();
    const int saved_key = last_key_;
    wait_any_key();
    last_key_ = saved_key;  // the key that closes the box is not an answer
    screen.restore_window();  // with the cursor as it was
}

}  // namespace rs
