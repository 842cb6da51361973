// An in-memory table of entries counted by position from 1 (the pick lists' page table,
// the parameter list). One entry buffer, entry(), carries values in and out: add() and
// add_at() store it, get() fills it; del() removes the entry read last.
#pragma once

#include <cstddef>
#include <vector>

namespace rs {

template <class T>
class MemTable {
public:
    // The entry buffer.
    T& entry() { return entry_; }
    const T& entry() const { return entry_; }

    // Appends the entry buffer; it becomes the current entry.
    void add() {
        rows_.push_back(entry_);
        pointer_ = rows_.size();
    }
    void add(const T& value) {
        entry_ = value;
        add();
    }
    // Inserts the entry buffer at pos (1 to count() + 1); false, table unchanged, outside.
    bool add_at(std::size_t pos) {
        if (pos < 1 || pos > rows_.size() + 1) return false;
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(pos - 1), entry_);
        pointer_ = pos;
        return true;
    }
    bool add_at(std::size_t pos, const T& value) {
        entry_ = value;
        return add_at(pos);
    }
    // Copies the entry at pos into the buffer. Outside 1..count() it fails, the buffer
    // keeps its value and no entry is current (a following del() deletes nothing).
    bool get(std::size_t pos) {
        if (pos < 1 || pos > rows_.size()) {
            pointer_ = 0;
            return false;
        }
        entry_ = rows_[pos - 1];
        pointer_ = pos;
        return true;
    }
    // Deletes the current entry; false when there is none.
    bool del() {
        if (pointer_ < 1 || pointer_ > rows_.size()) return false;
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(pointer_ - 1));
        pointer_ = 0;
        return true;
    }
    std::size_t count() const { return rows_.size(); }
    // Position of the current entry (read or added last); 0 when none.
    std::size_t pointer() const { return pointer_; }
    // Empties the table (the entry buffer keeps its value).
    void free() {
        rows_.clear();
        pointer_ = 0;
    }

private:
    std::vector<T> rows_;
    T entry_{};
    std::size_t pointer_ = 0;
};

}  // namespace rs
