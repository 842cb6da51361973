// The connection to the chain's PostgreSQL database, through libpq: statements with
// their values passed apart from the SQL text, COPY in both directions, and messages
// that never show a password. Only this file and its .cpp see libpq.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rs::tools::sync {

// The text with any password a connection string may carry (password=..., or the
// user:password@ of a URI) replaced by ***.
std::string mask_password(std::string_view text);

// True when the connection string itself gives a password (it belongs in the password
// file, a service file or PGPASSWORD, where libpq finds it). `why` says what is wrong
// when the string cannot be read at all.
bool gives_password(const std::string& conninfo, std::string& why);

class Db {
public:
    Db();
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Connects (the string as libpq takes it: key=value pairs or a URI); false with
    // error().
    bool connect(const std::string& conninfo);
    // "database chain on /tmp/pg (user owner)"
    std::string where() const;

    // Runs one statement, its $1, $2 ... given apart; the rows of a query are kept in
    // rows(). False with error().
    bool exec(const std::string& sql, std::initializer_list<std::string_view> params = {});
    const std::vector<std::vector<std::string>>& rows() const { return rows_; }
    // The server's word for what the last statement did ("COMMIT", or "ROLLBACK" for a
    // COMMIT of a transaction that had failed).
    const std::string& done() const { return done_; }
    // The first cell of the first row, or `none` when there is no row or it is NULL.
    std::string value(const std::string& none = {}) const;

    // COPY ... FROM STDIN: begin, send data (whole lines), end. end(abort) stops the COPY
    // with that reason instead, which fails the statement.
    bool copy_begin(const std::string& sql);
    bool copy_put(std::string_view data);
    bool copy_end(const char* abort = nullptr);
    // COPY ... TO STDOUT: each line (without its line feed) to `line`.
    bool copy_out(const std::string& sql, const std::function<void(std::string_view)>& line);

    // The last failure, masked.
    const std::string& error() const { return error_; }
    bool connected() const;

private:
    struct Conn;
    std::unique_ptr<Conn> conn_;
    std::vector<std::vector<std::string>> rows_;
    std::string done_;
    std::string error_;
};

}  // namespace rs::tools::sync
