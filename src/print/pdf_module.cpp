// A job printed to PDF: its printed pages handed to the PDF printer's module
// (print/pdf_module.h), loaded for this job and let go after it.
#include "print/pdf_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "print/cam_card.h"
#include "print/printer.h"

#ifndef REVSCOUT_PDF_MODULE_DIR
#define REVSCOUT_PDF_MODULE_DIR "../lib/revscout/modules"
#endif

namespace rs {
namespace {

// The directory of the running program, "" when it cannot be told.
std::string program_dir() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

struct Closer {
    void operator()(void* handle) const { ::dlclose(handle); }
};

}  // namespace

std::vector<std::string> pdf_module_places() {
    // Installed, the module lies in the library directory's revscout/modules/ (the path
    // from the program's directory is the one the build was configured with); in a
    // build tree, in lib/revscout/ beside the bin/ of the program.
    const std::string dir = program_dir();
    if (dir.empty()) return {};
    std::vector<std::string> places{dir + "/" + REVSCOUT_PDF_MODULE_DIR + "/" + PDF_MODULE_FILE};
    const std::string build_tree = dir + "/../lib/revscout/" + PDF_MODULE_FILE;
    if (build_tree != places.front()) places.push_back(build_tree);
    return places;
}

std::optional<std::string> job_to_pdf(std::string_view job, std::string* why, const CamCardPage* card) {
    std::unique_ptr<void, Closer> module;
    std::string tried, failure;
    for (const std::string& place : pdf_module_places()) {
        if (::access(place.c_str(), F_OK) != 0) {
            tried += (tried.empty() ? "" : ", ") + place;
            continue;
        }
        module.reset(::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL));
        if (module) break;
        const char* e = ::dlerror();
        failure = e ? e : place + " cannot be loaded";
    }
    RevscoutPdfMake make = nullptr;
    if (module) {
        make = reinterpret_cast<RevscoutPdfMake>(::dlsym(module.get(), PDF_MODULE_ENTRY));
        if (!make)
            failure = std::string("the PDF printer's module is of another version (no ") +
                      PDF_MODULE_ENTRY + ")";
    }
    if (!make) {
        if (why) {
            if (!failure.empty())
                *why = "cannot make a PDF: " + failure;
            else
                *why = std::string("cannot make a PDF: the PDF printer's module ") +
                       PDF_MODULE_FILE + " is not installed" +
                       (tried.empty() ? "" : " (looked for " + tried + ")");
        }
        return std::nullopt;
    }

    const std::vector<std::vector<std::string>> printed = printed_pages(job);
    std::vector<std::vector<RevscoutPdfLine>> lines(printed.size());
    std::vector<RevscoutPdfPage> pages(printed.size());
    for (std::size_t p = 0; p < printed.size(); ++p) {
        for (const std::string& l : printed[p]) lines[p].push_back({l.data(), l.size()});
        pages[p] = {lines[p].data(), lines[p].size()};
    }
    // The card's texts and curves as plain data, pointing into the card.
    auto text = [](const std::string& s) { return RevscoutPdfLine{s.data(), s.size()}; };
    RevscoutPdfCard plain{};
    std::vector<RevscoutPdfLine> heading, notes;
    std::vector<RevscoutPdfCardRow> rows;
    if (card != nullptr) {
        for (const std::string& h : card->heading) heading.push_back(text(h));
        for (const CamCardPage::Row& r : card->rows) rows.push_back({text(r.label), text(r.intake), text(r.exhaust)});
        for (const std::string& n : card->notes) notes.push_back(text(n));
        plain = {text(card->title), heading.data(), heading.size(), rows.data(), rows.size(), notes.data(),
                 notes.size(), card->intake_lift.data(), card->intake_lift.size(), card->exhaust_lift.data(),
                 card->exhaust_lift.size(), card->check_lift};
    }
    char* bytes = nullptr;
    std::size_t size = 0;
    char reason[256] = "";
    if (make(pages.data(), pages.size(), card != nullptr ? &plain : nullptr, &bytes, &size, reason, sizeof reason) !=
        0) {
        if (why) *why = reason[0] ? reason : "cannot make the PDF";
        return std::nullopt;
    }
    std::string out(bytes, size);
    std::free(bytes);
    return out;
}

}  // namespace rs
