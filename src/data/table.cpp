/*
 * Carries records between the typed buffer and the engine's bytes. Key look-ups, positioning by
 * key and writes pack the typed buffer first; reads by position or in key order only unpack. A
 * failed read skips the unpacking and passes through one check, which calls the handler for errors
 * other than a plain miss.
 */
#include "data/table.h"

namespace rs {

// False after reporting a read that failed in a way no caller can take for an answer.
bool TableBase::read_failed() {
    switch (file_.error_code()) {
        case ferr::None:
        case ferr::NotAvailable:
        case ferr::NotFound:
        case ferr::NotOpen:
            break;
        default:
            if (on_read_failure_) on_read_failure_(*this);
    }
    return false;
}

bool TableBase::get(int k) {
    to_bytes();
    if (!file_.get(k)) return read_failed();
    from_bytes();
    return true;
}

bool TableBase::get_at(std::uint32_t pos) {
    if (!file_.get_at(pos)) return read_failed();
    from_bytes();
    return true;
}

void TableBase::set_at(int k) {
    to_bytes();
    file_.set_at(k);
}

void TableBase::set_at(int k, std::uint32_t pos) {
    to_bytes();
    file_.set_at(k, pos);
}

bool TableBase::next() {
    if (!file_.next()) return read_failed();
    from_bytes();
    return true;
}

bool TableBase::previous() {
    if (!file_.previous()) return read_failed();
    from_bytes();
    return true;
}

bool TableBase::add() {
    to_bytes();
    // A failed write goes straight to the caller, never to the read-failure handler.
    return file_.add();
}

bool TableBase::change() {
    to_bytes();
    return file_.change();
}

}  // namespace rs
