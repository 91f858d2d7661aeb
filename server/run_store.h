// The runs: every submission, the queue of replays, the boards. One table,
// the same statements for SQLite and PostgreSQL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database.h"

namespace vordix::world {

struct NewRun {
  std::string id;
  std::string nonce;  // the token's: a second run with it is refused
  std::string board;
  std::string day;  // "" for the open board
  int season = 1;
  int seed = 0;
  std::string claimedName;  // UTF-8
  std::int64_t claimedPoints = 0;
  std::string recording;
  std::int64_t submitted = 0;  // microseconds since 1970
};

struct StoredRun {
  std::string id, board, day, state;
  int season = 1;
  int seed = 0;
  std::string claimedName;
  std::int64_t claimedPoints = 0;
  // What the replay gave (accepted runs).
  std::string name;
  std::int64_t points = 0;
  int level = 0;
  std::string version;
  std::int64_t accepted = 0;
  std::string reasonCode, reasonMessage;
  bool hidden = false;
};

// A run taken off the queue by one verifier.
struct Job {
  std::string id;
  std::int64_t claim = 0;  // which taking this is: only its own result is stored
  int seed = 0;
  std::string claimedName;
  std::int64_t claimedPoints = 0;
  std::string recording;
  int attempts = 0;
};

struct BoardEntry {
  std::string id, name, version;
  std::int64_t points = 0;
  int level = 0;
  std::int64_t accepted = 0;
};

class RunStore {
 public:
  explicit RunStore(Database& database) : db_(database) {}

  // Makes the table and its indexes when they are not there.
  void MakeSchema();

  // Throws DuplicateKey when the token was used already.
  void Add(const NewRun& run);

  // The oldest run waiting (or whose verifier let its lease run out), taken
  // until `leaseUntil` (microseconds).
  std::optional<Job> TakeJob(std::int64_t now, std::int64_t leaseUntil);
  // The result of a job; false when the job was no longer this taking's
  // (another verifier has it now, or finished it).
  bool Accept(const Job& job, const std::string& name, std::int64_t points, int level, const std::string& version,
              std::int64_t when);
  // A rejected run keeps its verdict, not its recording.
  bool Reject(const Job& job, const std::string& code, const std::string& message, const std::string& version);
  // Gives the job back to the queue at once (the verifier is stopping).
  void Release(const Job& job);

  std::optional<StoredRun> Find(const std::string& id);
  std::optional<std::string> Recording(const std::string& id);  // accepted and shown runs only
  std::vector<BoardEntry> Board(const std::string& board, const std::string& day, int season, int limit);
  // The rank (1 first) of an accepted run on its board.
  std::int64_t Rank(const StoredRun& run);
  // Hides or shows a run; false when there is no such run.
  bool SetHidden(const std::string& id, bool hidden);

  struct Accepted {
    std::string id;
    int seed = 0;
    std::string name;
    std::int64_t points = 0;
    int level = 0;
    std::string recording;
  };
  // Every accepted run, hidden or not, `after` the given id, at most `limit`.
  std::vector<Accepted> AcceptedRuns(const std::string& after, int limit);

  std::int64_t CountByState(const std::string& state);

 private:
  Database& db_;
};

}  // namespace vordix::world
