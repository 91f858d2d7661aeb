// PostgreSQL through libpq: every value sent apart from the statement
// (PQexecParams), as text.
#include <libpq-fe.h>

#include "database.h"

namespace vordix::world {
namespace {

class PostgresConnection : public Connection {
 public:
  explicit PostgresConnection(const std::string& address) {
    // A database that does not answer is given up after a few seconds.
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {"5", address.c_str(), nullptr};
    db_ = PQconnectdbParams(keys, values, 1);
    if (db_ == nullptr || PQstatus(db_) != CONNECTION_OK) {
      const std::string message = db_ ? PQerrorMessage(db_) : "no memory";
      PQfinish(db_);
      db_ = nullptr;
      throw DatabaseDown("cannot reach the database: " + message);
    }
    PQsetNoticeProcessor(
        db_, [](void*, const char*) {}, nullptr);
  }
  ~PostgresConnection() override { PQfinish(db_); }

  std::vector<Row> Run(std::string_view sql, const std::vector<Value>& values) override {
    std::vector<std::string> texts(values.size());
    std::vector<const char*> pointers(values.size(), nullptr);
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (const auto* number = std::get_if<std::int64_t>(&values[i])) {
        texts[i] = std::to_string(*number);
        pointers[i] = texts[i].c_str();
      } else if (const auto* text = std::get_if<std::string>(&values[i])) {
        pointers[i] = text->c_str();
      }
    }
    const std::string statement(sql);
    PGresult* result = PQexecParams(db_, statement.c_str(), static_cast<int>(values.size()), nullptr, pointers.data(),
                                    nullptr, nullptr, 0);
    struct Clear {
      PGresult* r;
      ~Clear() { PQclear(r); }
    } clear{result};
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) Fail(result);
    std::vector<Row> rows;
    const int count = PQntuples(result);
    const int columns = PQnfields(result);
    for (int r = 0; r < count; ++r) {
      Row row;
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result, r, c)) {
          row.emplace_back();
        } else {
          row.emplace_back(std::string(PQgetvalue(result, r, c), static_cast<std::size_t>(PQgetlength(result, r, c))));
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  void Begin() override { Run("BEGIN", {}); }
  void Commit() override { Run("COMMIT", {}); }
  void Rollback() override {
    if (PQstatus(db_) == CONNECTION_OK && PQtransactionStatus(db_) != PQTRANS_IDLE) {
      PGresult* result = PQexec(db_, "ROLLBACK");
      PQclear(result);
    }
  }

 private:
  [[noreturn]] void Fail(PGresult* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string code = state ? state : "";
    const std::string message = PQerrorMessage(db_);
    if (code == "23505") throw DuplicateKey(message);
    // No room on the disk that holds the runs: the same answer as on SQLite,
    // and the server's own file names stay out of it.
    if (code == "53100") throw DatabaseDown("the service's disk is full");
    // Connection lost, the server shutting down or starting, out of memory or
    // of connections: the client may try again later.
    if (PQstatus(db_) != CONNECTION_OK || code.empty() || code.starts_with("08") || code.starts_with("57P") ||
        code.starts_with("53"))
      throw DatabaseDown("the database cannot be reached: " + message);
    throw std::runtime_error("database: " + message);
  }

  PGconn* db_ = nullptr;
};

}  // namespace

std::unique_ptr<Connection> OpenPostgres(const std::string& address) {
  return std::make_unique<PostgresConnection>(address);
}

}  // namespace vordix::world
