#include "data/table.h"

namespace rs {

bool TableBase::get(int k) {
    to_bytes();
    if (!file_.get(k)) return false;
    from_bytes();
    return true;
}

bool TableBase::get_at(std::uint32_t pos) {
    if (!file_.get_at(pos)) return false;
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
    if (!file_.next()) return false;
    from_bytes();
    return true;
}

bool TableBase::previous() {
    if (!file_.previous()) return false;
    from_bytes();
    return true;
}

bool TableBase::add() {
    to_bytes();
    return file_.add();
}

bool TableBase::change() {
    to_bytes();
    return file_.change();
}

}  // namespace rs
