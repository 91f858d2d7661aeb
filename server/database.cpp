/*
 * Keeps a pool of idle connections: Take hands out the one given back last or opens a new one, and
 * Give returns it under the same lock.
 */
#include "database.h"

namespace vordix::world {

// The PostgreSQL test reads address_, not the moved-from parameter, so address_ must stay declared
// before postgres_.
Database::Database(std::string address, std::filesystem::path sqliteFile)
    : address_(std::move(address)),
      sqliteFile_(std::move(sqliteFile)),
      postgres_(address_.starts_with("postgresql://") || address_.starts_with("postgres://")) {
  if (!postgres_ && !address_.empty()) sqliteFile_ = address_;
}

Database::~Database() = default;

std::unique_ptr<Connection> Database::Open() { return postgres_ ? OpenPostgres(address_) : OpenSqlite(sqliteFile_); }

std::unique_ptr<Connection> Database::Take() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!idle_.empty()) {
      std::unique_ptr<Connection> connection = std::move(idle_.back());
      idle_.pop_back();
      return connection;
    }
  }
  // Opened outside the lock, so a slow connect does not hold up other threads.
  return Open();
}

void Database::Give(std::unique_ptr<Connection> connection) {
  const std::lock_guard<std::mutex> lock(mutex_);
  idle_.push_back(std::move(connection));
}

}  // namespace vordix::world
