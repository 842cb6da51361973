#include "print/print_job.h"

#include <string>
#include <vector>

#include "runtime/wrap_lines.h"

namespace rs {

void print_job(Runtime& rt, Printing& printing, std::string_view job, const CamCardPage* card) {
    printing.last = printing.printer.print(job, rt.today(), rt.time_of_day(), card);
    if (printing.last.printed) {
        // Where it went, until the next key: the file, or the job CUPS made of it.
        const PrintOutcome& p = printing.last;
        rt.note_until_key("Printed: " + (!p.request.empty() ? p.request
                                         : p.saved           ? p.where
                                                             : "sent to " + p.where));
        return;
    }

    constexpr std::size_t kAll = 17;  // lines at the most, of 66 characters
    std::vector<std::string> lines = wrap_lines(
        "The printer " + printing.printer.sink().name() + " did not take the report:", 66, kAll);
    for (auto& l : wrap_lines(printing.last.failure, 66, kAll)) lines.push_back(l);
    lines.emplace_back();
    if (printing.last.saved) {
        lines.emplace_back("The report was saved as");
        for (auto& l : wrap_lines(printing.last.where, 66, kAll)) lines.push_back(l);
    } else {
        lines.emplace_back("The report could not be saved either.");
    }
    if (lines.size() > kAll) lines.resize(kAll);
    const int height = static_cast<int>(lines.size()) + 5;
    const Rect r{(kRows - height) / 2 + 1, 6, height, 70};
    rt.screen.save_window(r);
    rt.screen.blank(r, 0x4F);
    rt.screen.box(r, false, 0x4F);
    const std::string title = " Printing ";
    rt.screen.put_text(r.row, r.col + (r.width - static_cast<int>(title.size())) / 2, title, 0x4F);
    for (std::size_t i = 0; i < lines.size(); ++i)
        rt.screen.put_text(r.row + 2 + static_cast<int>(i), r.col + 2, lines[i], 0x4F);
    const std::string prompt = "Press any key to continue";
    rt.screen.put_text(r.row + r.height - 2,
                       r.col + (r.width - static_cast<int>(prompt.size())) / 2, prompt, 0x4E);
    rt.screen.cursor_off();
    rt.bell();
    // Keys typed while the printer was at work must not close the pop-up unread.
    rt.keyboard().discard_typeahead();
    const int saved_key = rt.last_key();
    rt.wait_any_key();
    rt.set_last_key(saved_key);  // the key that closes the pop-up is no answer
    rt.screen.restore_window();
    rt.refresh();
}

}  // namespace rs
