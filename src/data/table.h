// A keyed file bound to its typed record buffer (ctx.MAK for ENGMAKE ...). Every
// operation of the keyed-file engine, with the typed buffer packed into the engine's
// bytes before an operation that reads the key value or the record, and unpacked after
// a successful read. A failed read leaves the typed buffer as it was. Keys are numbered
// from 0 (key::MAK_KEY1 ...).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/file_catalogue.h"
#include "data/record_io.h"
#include "storage/keyed_file.h"

namespace rs {

// The operations that do not depend on the record type, for code that walks all files
// (opening them at start-up) and for Table<Rec> below.
class TableBase {
public:
    explicit TableBase(FileSpec spec) : file_(std::move(spec)) {}
    virtual ~TableBase() = default;
    TableBase(const TableBase&) = delete;
    TableBase& operator=(const TableBase&) = delete;

    // The file's name as the messages show it ("ENGMAKE").
    const std::string& name() const { return file_.spec().name; }
    KeyedFile& file() { return file_; }
    const KeyedFile& file() const { return file_; }

    // Open DIR/NAME.DAT and its keys; see KeyedFile::open for the error codes.
    bool open(const std::string& dir) { return file_.open(dir); }
    // Create an empty file (and keys) in DIR and open it.
    bool create(const std::string& dir) { return file_.create(dir); }
    bool rebuild_keys(const std::function<void(int percent)>& progress = {}) { return file_.rebuild_keys(progress); }
    void close() { file_.close(); }
    bool is_open() const { return file_.is_open(); }

    // Read the first record whose key k equals the buffer's key value.
    bool get(int k);
    // Read the record at a position (from 1).
    bool get_at(std::uint32_t pos);
    // Position key k for a full pass, at the buffer's key value, or at the buffer's key
    // value and a record position.
    void set_start(int k) { file_.set_start(k); }
    void set_at(int k);
    void set_at(int k, std::uint32_t pos);
    // Read the next / previous record in key order; false at the end / start.
    bool next();
    bool previous();
    bool at_end() const { return file_.at_end(); }
    bool at_start() const { return file_.at_start(); }
    void skip(int n) { file_.skip(n); }
    std::uint32_t position() const { return file_.position(); }
    // Add the buffer as a new record / rewrite the record last read with the buffer.
    // A unique key that would repeat fails with ferr::Duplicate, the file unchanged.
    bool add();
    bool change();
    void cache_hint(int k, double fraction) { file_.cache_hint(k, fraction); }
    void release_cache(int k) { file_.release_cache(k); }
    int error_code() const { return file_.error_code(); }
    const std::string& error_text() const { return file_.error_text(); }
    std::uint32_t records() const { return file_.records(); }

    // Called when a read fails for any reason other than the end or start of the file,
    // a key value or position not found, or a file not opened: a damaged or unreadable
    // file is never taken for "not found". The program context stops the program there.
    void on_read_failure(std::function<void(TableBase&)> handler) { on_read_failure_ = std::move(handler); }

    // The typed buffer: blanks and zeros, low values or high values.
    virtual void clear() = 0;
    virtual void clear_low() = 0;
    virtual void clear_high() = 0;

protected:
    // Typed buffer into the engine's bytes and back.
    virtual void to_bytes() = 0;
    virtual void from_bytes() = 0;

private:
    bool read_failed();

    KeyedFile file_;
    std::function<void(TableBase&)> on_read_failure_;
};

template <class Rec>
class Table final : public TableBase {
public:
    explicit Table(Rec& buffer) : TableBase(file_spec<Rec>()), rec_(&buffer) {}

    Rec& buffer() { return *rec_; }
    const Rec& buffer() const { return *rec_; }

    void clear() override { *rec_ = Rec{}; }
    void clear_low() override { rs::clear_low(*rec_); }
    void clear_high() override { rs::clear_high(*rec_); }

protected:
    void to_bytes() override { pack(*rec_, file().buffer()); }
    void from_bytes() override { unpack(file().buffer(), *rec_); }

private:
    Rec* rec_;
};

}  // namespace rs
