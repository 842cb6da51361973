// The libpq side of `sync`.
#include "chain/catalog_sync_db.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>

namespace rs::tools::sync {

namespace {

bool word_at(std::string_view text, std::size_t at, std::string_view word) {
    if (at + word.size() > text.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    return true;
}

// A message of libpq or the server on one line: its lines without their outer blanks,
// a line that does not end a sentence ended by a full stop ("No such file or
// directory. Is the server running locally ...?"), the caret line under a statement
// left out.
std::string trimmed(const char* message) {
    std::string s;
    std::string_view text = message ? message : "";
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
        if (line.empty() || line.find_first_not_of("^ ") == std::string_view::npos) continue;
        if (!s.empty()) s += std::string_view(".?!:;,").find(s.back()) == std::string_view::npos ? ". " : " ";
        // Blanks and tabs inside a line as one blank.
        bool blank = false;
        for (char c : line) {
            if (c == ' ' || c == '\t') {
                blank = true;
                continue;
            }
            if (blank) s += ' ';
            blank = false;
            s += c;
        }
    }
    return s;
}

// What a connection failure's message leaves the user to guess.
std::string with_hint(std::string message) {
    if (message.find("no password supplied") != std::string::npos)
        message += " (the server wants a password: put it in ~/.pgpass, mode 600, as a line "
                   "host:port:database:user:password, or in a service file, or in PGPASSWORD in the environment "
                   "of the sync; never in the connection string)";
    return message;
}

// A value of a connection string that itself gives a password: password=... or the
// user:password@ of a URI inside it, or a connection string or URI given as the value
// (dbname='postgresql://owner:pw@/chain') that gives one.
bool value_gives_password(const char* value, int depth) {
    if (value == nullptr || value[0] == '\0') return false;
    const std::string_view v(value);
    if (mask_password(v) != v) return true;
    if (depth > 2 || (v.find('=') == std::string_view::npos && v.find("://") == std::string_view::npos)) return false;
    char* errmsg = nullptr;
    PQconninfoOption* options = PQconninfoParse(value, &errmsg);
    if (errmsg) PQfreemem(errmsg);
    if (options == nullptr) return false;
    bool given = false;
    for (PQconninfoOption* o = options; o->keyword != nullptr && !given; ++o)
        given = o->val != nullptr && o->val[0] != '\0' &&
                (std::string_view(o->keyword) == "password" || value_gives_password(o->val, depth + 1));
    PQconninfoFree(options);
    return given;
}

}  // namespace

std::string mask_password(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // password = value (key=value pairs, or a URI's ?password=value)
        if (word_at(text, i, "password")) {
            std::size_t j = i + 8;
            while (j < text.size() && text[j] == ' ') ++j;
            if (j < text.size() && text[j] == '=') {
                ++j;
                while (j < text.size() && text[j] == ' ') ++j;
                out.append(text.substr(i, j - i));
                if (j < text.size() && text[j] == '\'') {
                    ++j;
                    while (j < text.size() && text[j] != '\'') j += text[j] == '\\' ? 2 : 1;
                    ++j;
                } else {
                    while (j < text.size() && text[j] != ' ' && text[j] != '&' && text[j] != '"' && text[j] != '\n')
                        ++j;
                }
                out += "***";
                i = std::min(j, text.size());
                continue;
            }
        }
        // scheme://user:password@host
        if (text.compare(i, 3, "://") == 0) {
            std::size_t end = i + 3;
            while (end < text.size() && text[end] != '/' && text[end] != '?' && text[end] != ' ' &&
                   text[end] != '"' && text[end] != '\n')
                ++end;
            const std::string_view authority = text.substr(i + 3, end - i - 3);
            const std::size_t at = authority.rfind('@');
            const std::size_t colon = at == std::string_view::npos ? at : authority.substr(0, at).find(':');
            if (colon != std::string_view::npos) {
                out += "://";
                out.append(authority.substr(0, colon + 1));
                out += "***";
                out.append(authority.substr(at));
                i = end;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

bool gives_password(const std::string& conninfo, std::string& why) {
    char* errmsg = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &errmsg);
    why.clear();
    if (options == nullptr) {
        why = errmsg ? mask_password(trimmed(errmsg)) : "out of memory";
        if (errmsg) PQfreemem(errmsg);
        return false;
    }
    bool given = false;
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o)
        if (o->val != nullptr && o->val[0] != '\0' &&
            (std::string_view(o->keyword) == "password" || value_gives_password(o->val, 1)))
            given = true;
    PQconninfoFree(options);
    return given;
}

struct Db::Conn {
    PGconn* pg = nullptr;
    ~Conn() {
        if (pg) PQfinish(pg);
    }
};

Db::Db() : conn_(std::make_unique<Conn>()) {}
Db::~Db() = default;

bool Db::connected() const { return conn_->pg != nullptr && PQstatus(conn_->pg) == CONNECTION_OK; }

bool Db::connect(const std::string& conninfo) {
    const char* keys[] = {"dbname", "fallback_application_name", nullptr};
    const char* values[] = {conninfo.c_str(), "revscout-catalog", nullptr};
    conn_->pg = PQconnectdbParams(keys, values, 1);
    if (conn_->pg == nullptr) {
        error_ = "out of memory";
        return false;
    }
    if (PQstatus(conn_->pg) != CONNECTION_OK) {
        error_ = with_hint(mask_password(trimmed(PQerrorMessage(conn_->pg))));
        return false;
    }
    if (PQsetClientEncoding(conn_->pg, "UTF8") != 0) {
        error_ = mask_password(trimmed(PQerrorMessage(conn_->pg)));
        return false;
    }
    return true;
}

std::string Db::where() const {
    PGconn* pg = conn_->pg;
    if (pg == nullptr) return "the database";
    std::string w = std::string("database ") + PQdb(pg) + " on " + PQhost(pg);
    const std::string port = PQport(pg) ? PQport(pg) : "";
    if (!port.empty() && port != "5432") w += " port " + port;
    return w + " (user " + PQuser(pg) + ")";
}

bool Db::exec(const std::string& sql, std::initializer_list<std::string_view> params) {
    rows_.clear();
    done_.clear();
    std::vector<std::string> held(params.begin(), params.end());
    std::vector<const char*> values;
    for (const std::string& p : held) values.push_back(p.c_str());
    PGresult* r = PQexecParams(conn_->pg, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                               nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(r);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (ok) done_ = PQcmdStatus(r);
    if (!ok) {
        error_ = mask_password(trimmed(r ? PQresultErrorMessage(r) : PQerrorMessage(conn_->pg)));
    } else if (status == PGRES_TUPLES_OK) {
        const int n = PQntuples(r), f = PQnfields(r);
        for (int i = 0; i < n; ++i) {
            std::vector<std::string>& row = rows_.emplace_back();
            for (int k = 0; k < f; ++k) row.emplace_back(PQgetvalue(r, i, k), static_cast<std::size_t>(PQgetlength(r, i, k)));
        }
    }
    PQclear(r);
    return ok;
}

std::string Db::value(const std::string& none) const {
    if (rows_.empty() || rows_.front().empty()) return none;
    return rows_.front().front();
}

bool Db::copy_begin(const std::string& sql) {
    PGresult* r = PQexec(conn_->pg, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
    if (!ok) error_ = mask_password(trimmed(r ? PQresultErrorMessage(r) : PQerrorMessage(conn_->pg)));
    PQclear(r);
    return ok;
}

bool Db::copy_put(std::string_view data) {
    if (data.empty()) return true;
    if (PQputCopyData(conn_->pg, data.data(), static_cast<int>(data.size())) == 1) return true;
    error_ = mask_password(trimmed(PQerrorMessage(conn_->pg)));
    return false;
}

bool Db::copy_end(const char* abort) {
    bool ok = PQputCopyEnd(conn_->pg, abort) == 1;
    if (!ok) error_ = mask_password(trimmed(PQerrorMessage(conn_->pg)));
    while (PGresult* r = PQgetResult(conn_->pg)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            if (ok) error_ = mask_password(trimmed(PQresultErrorMessage(r)));
            ok = false;
        }
        PQclear(r);
    }
    return ok && abort == nullptr;
}

bool Db::copy_out(const std::string& sql, const std::function<void(std::string_view)>& line) {
    PGresult* r = PQexec(conn_->pg, sql.c_str());
    const bool started = PQresultStatus(r) == PGRES_COPY_OUT;
    if (!started) error_ = mask_password(trimmed(r ? PQresultErrorMessage(r) : PQerrorMessage(conn_->pg)));
    PQclear(r);
    if (!started) return false;
    for (;;) {
        char* buf = nullptr;
        const int n = PQgetCopyData(conn_->pg, &buf, 0);
        if (n > 0) {
            std::string_view l(buf, static_cast<std::size_t>(n));
            if (!l.empty() && l.back() == '\n') l.remove_suffix(1);
            line(l);
            PQfreemem(buf);
            continue;
        }
        break;
    }
    bool ok = true;
    while (PGresult* res = PQgetResult(conn_->pg)) {
        if (PQresultStatus(res) != PGRES_COMMAND_OK) {
            if (ok) error_ = mask_password(trimmed(PQresultErrorMessage(res)));
            ok = false;
        }
        PQclear(res);
    }
    if (ok && !connected()) {
        error_ = mask_password(trimmed(PQerrorMessage(conn_->pg)));
        ok = false;
    }
    return ok;
}

}  // namespace rs::tools::sync
