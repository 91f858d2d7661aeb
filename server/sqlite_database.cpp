// SQLite: one file, write-ahead log, each commit on the disk before it is
// answered (but those written lazily).
#include <sqlite3.h>

#include "database.h"

namespace vordix::world {
namespace {

// "$1" as SQLite writes it: "?1".
std::string SqliteText(std::string_view sql) {
  // Every '$' is replaced, also one inside a quoted literal, so statement text must carry a '$' as
  // a value and not inline. "$2 = $1" becomes "?2 = ?1": the numbers stay, so a value used twice
  // is bound once.
  std::string text(sql);
  for (char& c : text) {
    if (c == '$') c = '?';
  }
  return text;
}

class SqliteConnection : public Connection {
 public:
  // NOMUTEX leaves out SQLite's own locking of the connection, so only one thread at a time may
  // use it.
  explicit SqliteConnection(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // A failed open usually still leaves a handle, which holds the message and must be closed.
      // The destructor does not run for a constructor that throws, so it is closed here, after the
      // message is copied.
      const std::string message = db_ ? sqlite3_errmsg(db_) : "no memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw DatabaseDown("cannot open the database " + file.string() + ": " + message);
    }
    // Wait up to 10 seconds for another connection's lock before giving SQLITE_BUSY. Set first,
    // since changing the journal mode may need a lock too.
    sqlite3_busy_timeout(db_, 10000);
    sqlite3_extended_result_codes(db_, 1);
    Run("PRAGMA journal_mode=WAL", {});
    Run("PRAGMA synchronous=FULL", {});
  }
  ~SqliteConnection() override { sqlite3_close_v2(db_); }

  std::vector<Row> Run(std::string_view sql, const std::vector<Value>& values) override {
    sqlite3_stmt* statement = nullptr;
    const std::string text = SqliteText(sql);
    if (sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &statement, nullptr) != SQLITE_OK)
      Fail(sqlite3_extended_errcode(db_));
    // Finalizes on every way out, also when Fail throws below. Fail copies the message before this
    // runs.
    struct Finalize {
      sqlite3_stmt* s;
      ~Finalize() { sqlite3_finalize(s); }
    } finalize{statement};
    for (std::size_t i = 0; i < values.size(); ++i) {
      // SQLite counts parameters from 1: values[0] is bound to ?1.
      const int at = static_cast<int>(i + 1);
      if (const auto* number = std::get_if<std::int64_t>(&values[i])) {
        sqlite3_bind_int64(statement, at, *number);
      } else if (const auto* text = std::get_if<std::string>(&values[i])) {
        sqlite3_bind_text(statement, at, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_null(statement, at);
      }
    }
    std::vector<Row> rows;
    for (;;) {
      const int step = sqlite3_step(statement);
      if (step == SQLITE_DONE) break;
      if (step != SQLITE_ROW) Fail(sqlite3_extended_errcode(db_));
      Row row;
      const int columns = sqlite3_column_count(statement);
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
          row.emplace_back();
        } else {
          // The text is asked for before its length: column_text may convert the value, and
          // column_bytes then counts the converted bytes. An integer 42 so comes back as "42".
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  // With the write-ahead log, "NORMAL" leaves the log's flush to the next
  // commit that waits for the disk (or a checkpoint).
  std::vector<Row> RunLazily(std::string_view sql, const std::vector<Value>& values) override {
    // Call this outside Begin and Commit: SQLite refuses to change this setting inside a
    // transaction.
    Run("PRAGMA synchronous=NORMAL", {});
    // Goes back to FULL after the statement is done, or has thrown. It uses sqlite3_exec because
    // Run can throw, which a destructor must not.
    struct Restore {
      SqliteConnection* c;
      ~Restore() { sqlite3_exec(c->db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); }
    } restore{this};
    return Run(sql, values);
  }

  // IMMEDIATE takes the write lock at the start, so a transaction that reads first cannot fail
  // later when it turns to writing.
  void Begin() override { Run("BEGIN IMMEDIATE", {}); }
  void Commit() override { Run("COMMIT", {}); }
  void Rollback() override {
    // SQLite ends a transaction by itself after some errors, and ROLLBACK would then fail;
    // autocommit is off only while one is open.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }

 private:
  [[noreturn]] void Fail(int code) {
    const std::string message = sqlite3_errmsg(db_);
    // These need the whole extended code, as other broken constraints share its low byte. The
    // tests below mask to that byte to catch each variant: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xFF is 10, SQLITE_IOERR.
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) throw DuplicateKey(message);
    if ((code & 0xFF) == SQLITE_FULL) throw DatabaseDown("the service's disk is full");
    if ((code & 0xFF) == SQLITE_IOERR || (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_CANTOPEN ||
        (code & 0xFF) == SQLITE_READONLY)
      throw DatabaseDown("the database cannot be written: " + message);
    throw std::runtime_error("database: " + message);
  }

  sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<Connection> OpenSqlite(const std::filesystem::path& file) {
  return std::make_unique<SqliteConnection>(file);
}

}  // namespace vordix::world
