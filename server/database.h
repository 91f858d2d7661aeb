// The service's one database: SQLite (a file in the data folder) or
// PostgreSQL (a postgresql:// address), behind one small interface so that
// both run the same schema and the same statements. Statements are written
// with $1, $2, ... and every value is bound, never pasted into the text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "api_error.h"

namespace vordix::world {

using Value = std::variant<std::nullptr_t, std::int64_t, std::string>;
using Row = std::vector<std::optional<std::string>>;

// A row with that key is there already (a used token).
struct DuplicateKey : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One connection, used by one thread at a time.
class Connection {
 public:
  virtual ~Connection() = default;
  // One statement; its rows (none for most). Throws DuplicateKey,
  // DatabaseDown (the database cannot be reached, or its disk is full) or
  // std::runtime_error.
  virtual std::vector<Row> Run(std::string_view sql, const std::vector<Value>& values) = 0;
  // The same, for a write that the queue redoes if it is lost (a verifier
  // taking a job, its verdict): committed without waiting for the disk, so a
  // power cut may undo it (a crash of the service cannot), and the run is
  // then verified again. A run's arrival is never written this way.
  virtual std::vector<Row> RunLazily(std::string_view sql, const std::vector<Value>& values) {
    return Run(sql, values);
  }
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
};

class Database {
 public:
  // "" or a file path: SQLite in that file; "postgresql://..." or
  // "postgres://...": PostgreSQL.
  Database(std::string address, std::filesystem::path sqliteFile);
  ~Database();
  bool postgres() const { return postgres_; }

  // Runs `work` with a connection of the pool; a connection that failed is
  // dropped and the next call opens a new one.
  template <typename Work>
  auto With(Work&& work) {
    std::unique_ptr<Connection> connection = Take();
    try {
      if constexpr (std::is_void_v<decltype(work(*connection))>) {
        work(*connection);
        Give(std::move(connection));
      } else {
        auto result = work(*connection);
        Give(std::move(connection));
        return result;
      }
    } catch (const DatabaseDown&) {
      throw;  // the connection is dropped with the exception
    } catch (...) {
      Give(std::move(connection));
      throw;
    }
  }

 private:
  std::unique_ptr<Connection> Take();
  void Give(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> Open();

  std::string address_;
  std::filesystem::path sqliteFile_;
  bool postgres_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

std::unique_ptr<Connection> OpenSqlite(const std::filesystem::path& file);
std::unique_ptr<Connection> OpenPostgres(const std::string& address);

}  // namespace vordix::world
