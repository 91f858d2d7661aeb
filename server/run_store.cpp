/*
 * Keeps each run as one row whose state says where it stands: Add puts it in as pending, TakeJob
 * makes it working, and Accept or Reject ends it, while Release makes it pending again. The claim
 * number ties these together: each taking raises it, and a result is stored only if it carries the
 * number still in the row. Board, Rank and Recording look only at accepted runs that are not
 * hidden. The table must exist first, so MakeSchema comes before the other calls.
 */
#include "run_store.h"

namespace vordix::world {
namespace {

// A NULL column reads as 0 here and as empty text in Text, so a run without a verdict yet still
// fills a StoredRun. Text that does not start with a number makes stoll throw.
std::int64_t Number(const std::optional<std::string>& text) { return text ? std::stoll(*text) : 0; }
std::string Text(const std::optional<std::string>& text) { return text.value_or(""); }

// The UNIQUE nonce is what refuses a second run with the same token. The columns of runs_board
// follow the Board query: first those compared for equality, then the sort order. Since a table
// already there is left as it is, a column added here does not reach an existing database.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS runs ("
    " id TEXT PRIMARY KEY,"
    " nonce TEXT NOT NULL UNIQUE,"
    " board TEXT NOT NULL,"
    " day TEXT NOT NULL,"
    " season INTEGER NOT NULL,"
    " seed INTEGER NOT NULL,"
    " claimed_name TEXT NOT NULL,"
    " claimed_points BIGINT NOT NULL,"
    " recording TEXT NOT NULL,"
    " submitted BIGINT NOT NULL,"
    " state TEXT NOT NULL,"
    " lease_until BIGINT NOT NULL DEFAULT 0,"
    " claim BIGINT NOT NULL DEFAULT 0,"
    " attempts INTEGER NOT NULL DEFAULT 0,"
    " name TEXT,"
    " points BIGINT,"
    " level INTEGER,"
    " version TEXT,"
    " accepted BIGINT,"
    " reason_code TEXT,"
    " reason_message TEXT,"
    " hidden INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS runs_board ON runs (board, day, season, state, hidden, points DESC, accepted, id)",
    "CREATE INDEX IF NOT EXISTS runs_queue ON runs (state, lease_until, submitted)",
};

// ReadRun takes these by position, from id at 0 to hidden at 15, so a change of order here must be
// made there too.
constexpr const char* kRunColumns =
    "id, board, day, state, season, seed, claimed_name, claimed_points, name, points, level, version, accepted, "
    "reason_code, reason_message, hidden";

StoredRun ReadRun(const Row& row) {
  StoredRun run;
  run.id = Text(row[0]);
  run.board = Text(row[1]);
  run.day = Text(row[2]);
  run.state = Text(row[3]);
  run.season = static_cast<int>(Number(row[4]));
  run.seed = static_cast<int>(Number(row[5]));
  run.claimedName = Text(row[6]);
  run.claimedPoints = Number(row[7]);
  run.name = Text(row[8]);
  run.points = Number(row[9]);
  run.level = static_cast<int>(Number(row[10]));
  run.version = Text(row[11]);
  run.accepted = Number(row[12]);
  run.reasonCode = Text(row[13]);
  run.reasonMessage = Text(row[14]);
  run.hidden = Number(row[15]) != 0;
  return run;
}

}  // namespace

void RunStore::MakeSchema() {
  db_.With([&](Connection& c) {
    for (const char* statement : kSchema) c.Run(statement, {});
  });
}

void RunStore::Add(const NewRun& run) {
  db_.With([&](Connection& c) {
    c.Run(
        "INSERT INTO runs (id, nonce, board, day, season, seed, claimed_name, claimed_points, recording, submitted, "
        "state) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, 'pending')",
        {run.id, run.nonce, run.board, run.day, std::int64_t{run.season}, std::int64_t{run.seed}, run.claimedName,
         run.claimedPoints, run.recording, run.submitted});
  });
}

std::optional<Job> RunStore::TakeJob(std::int64_t now, std::int64_t leaseUntil) {
  // With PostgreSQL many verifiers take jobs at once: each skips the rows
  // another has locked instead of waiting for them. SQLite has one writer at
  // a time, and the statement is whole either way.
  const std::string lock = db_.postgres() ? " FOR UPDATE SKIP LOCKED" : "";
  // Choosing and marking the row in one statement keeps two verifiers from taking the same run.
  // Say a run is taken with claim 1 and a lease until 1000: at 1000 it is still held, at 1001 it
  // can be taken again, now with claim 2, and a late result carrying claim 1 then matches no row.
  const std::string sql =
      "UPDATE runs SET state = 'working', lease_until = $1, claim = claim + 1, attempts = attempts + 1 "
      "WHERE id = (SELECT id FROM runs WHERE state = 'pending' OR (state = 'working' AND lease_until < $2) "
      "ORDER BY submitted, id LIMIT 1" +
      lock + ") RETURNING id, claim, seed, claimed_name, claimed_points, recording, attempts";
  return db_.With([&](Connection& c) -> std::optional<Job> {
    const std::vector<Row> rows = c.RunLazily(sql, {leaseUntil, now});
    if (rows.empty()) return std::nullopt;
    const Row& row = rows[0];
    // Filled by position: the RETURNING list and the fields of Job must keep the same order.
    return Job{Text(row[0]),   Number(row[1]), static_cast<int>(Number(row[2])), Text(row[3]),
               Number(row[4]), Text(row[5]),   static_cast<int>(Number(row[6]))};
  });
}

// RETURNING gives back a row only if the update matched, so an empty answer means the job was
// lost. The lease itself is not checked: a verifier that overran it can still store its result as
// long as nobody has taken the run since.
bool RunStore::Accept(const Job& job, const std::string& name, std::int64_t points, int level,
                      const std::string& version, std::int64_t when) {
  return db_.With([&](Connection& c) {
    return !c.RunLazily(
                 "UPDATE runs SET state = 'accepted', name = $1, points = $2, level = $3, version = $4, "
                 "accepted = $5 WHERE id = $6 AND claim = $7 AND state = 'working' RETURNING id",
                 {name, points, std::int64_t{level}, version, when, job.id, job.claim})
                .empty();
  });
}

// Guarded by claim and state as in Accept. The recording becomes empty text and not NULL, because
// its column is NOT NULL.
bool RunStore::Reject(const Job& job, const std::string& code, const std::string& message, const std::string& version) {
  return db_.With([&](Connection& c) {
    return !c.RunLazily(
                 "UPDATE runs SET state = 'rejected', reason_code = $1, reason_message = $2, version = $3, recording = "
                 "'' "
                 "WHERE id = $4 AND claim = $5 AND state = 'working' RETURNING id",
                 {code, message, version, job.id, job.claim})
                .empty();
  });
}

// Claim and attempts stay as they are, so this taking still counts as an attempt. The submission
// time stays too, which gives the run its old place in the queue. If another verifier has the run
// by now, nothing changes.
void RunStore::Release(const Job& job) {
  db_.With([&](Connection& c) {
    c.RunLazily("UPDATE runs SET state = 'pending', lease_until = 0 WHERE id = $1 AND claim = $2 AND state = 'working'",
                {job.id, job.claim});
  });
}

std::optional<StoredRun> RunStore::Find(const std::string& id) {
  return db_.With([&](Connection& c) -> std::optional<StoredRun> {
    const std::vector<Row> rows = c.Run(std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    return ReadRun(rows[0]);
  });
}

// An unknown id, a run not accepted and a hidden run all give the same empty answer.
std::optional<std::string> RunStore::Recording(const std::string& id) {
  return db_.With([&](Connection& c) -> std::optional<std::string> {
    const std::vector<Row> rows =
        c.Run("SELECT recording FROM runs WHERE id = $1 AND state = 'accepted' AND hidden = 0", {id});
    if (rows.empty()) return std::nullopt;
    return Text(rows[0][0]);
  });
}

std::vector<BoardEntry> RunStore::Board(const std::string& board, const std::string& day, int season, int limit) {
  return db_.With([&](Connection& c) {
    const std::vector<Row> rows = c.Run(
        "SELECT id, name, points, level, accepted, version FROM runs WHERE board = $1 AND day = $2 AND "
        "season = $3 AND state = 'accepted' AND hidden = 0 ORDER BY points DESC, accepted, id LIMIT $4",
        {board, day, std::int64_t{season}, std::int64_t{limit}});
    std::vector<BoardEntry> entries;
    for (const Row& row : rows) {
      // The version is selected last but comes third in BoardEntry, hence row[5] before row[2].
      entries.push_back(
          {Text(row[0]), Text(row[1]), Text(row[5]), Number(row[2]), static_cast<int>(Number(row[3])), Number(row[4])});
    }
    return entries;
  });
}

// Counts the shown runs ahead of this one and adds one. The comparison must match the order in
// Board: more points first, then the earlier acceptance, then the smaller id. With runs of 900
// points, 700 accepted at 10 and 700 accepted at 20, the last has two ahead of it and ranks 3.
std::int64_t RunStore::Rank(const StoredRun& run) {
  return db_.With([&](Connection& c) {
    const std::vector<Row> rows = c.Run(
        "SELECT COUNT(*) FROM runs WHERE board = $1 AND day = $2 AND season = $3 AND state = 'accepted' AND "
        "hidden = 0 AND (points > $4 OR (points = $4 AND (accepted < $5 OR (accepted = $5 AND id < $6))))",
        {run.board, run.day, std::int64_t{run.season}, run.points, run.accepted, run.id});
    return Number(rows.at(0)[0]) + 1;
  });
}

// Works in whatever state the run is, and setting the value it already has still returns true.
bool RunStore::SetHidden(const std::string& id, bool hidden) {
  return db_.With([&](Connection& c) {
    return !c.Run("UPDATE runs SET hidden = $1 WHERE id = $2 RETURNING id", {std::int64_t{hidden ? 1 : 0}, id}).empty();
  });
}

// Read in pages by passing the last id of one page as `after` for the next. A run accepted
// meanwhile with a smaller id is not seen by that pass.
std::vector<RunStore::Accepted> RunStore::AcceptedRuns(const std::string& after, int limit) {
  return db_.With([&](Connection& c) {
    const std::vector<Row> rows = c.Run(
        "SELECT id, seed, name, points, level, recording FROM runs WHERE state = 'accepted' AND id > $1 "
        "ORDER BY id LIMIT $2",
        {after, std::int64_t{limit}});
    std::vector<Accepted> runs;
    for (const Row& row : rows) {
      runs.push_back({Text(row[0]), static_cast<int>(Number(row[1])), Text(row[2]), Number(row[3]),
                      static_cast<int>(Number(row[4])), Text(row[5])});
    }
    return runs;
  });
}

std::int64_t RunStore::CountByState(const std::string& state) {
  return db_.With(
      [&](Connection& c) { return Number(c.Run("SELECT COUNT(*) FROM runs WHERE state = $1", {state}).at(0)[0]); });
}

}  // namespace vordix::world
