/*
 * Worker threads take queued runs from the store, replay each recording and store a verdict. Each
 * thread loops in Work, where DoOneJob takes one job under a lease, replays it, has Judge compare
 * the result with the claim, and accepts or rejects it. A thread that finds no work sleeps until
 * Wake, Stop or a short time limit. The threads share the store, the setup and a count of wakes
 * guarded by the mutex.
 */
#include "verifier.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "api_error.h"
#include "names.h"

namespace vordix::world {
namespace {

// A job that has failed this many times for reasons of the machine, not of
// the recording, is given up.
constexpr int kMostAttempts = 5;

Verdict Rejected(std::string code, std::string message) {
  Verdict verdict;
  verdict.code = std::move(code);
  verdict.message = std::move(message);
  return verdict;
}

}  // namespace

std::int64_t NowMicroseconds() {
  // Wall-clock time, because lease times are compared by other processes too; a steady clock's
  // start means nothing outside its machine.
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The order matters: a replay that broke off is reported as such before its games, points or name
// are looked at, as those may be incomplete.
Verdict Judge(const ReplayResult& replay, const std::string& claimedName, std::int64_t claimedPoints) {
  using Outcome = ReplayResult::Outcome;
  if (replay.outcome == Outcome::kLimits) return Rejected("replay_limits", replay.detail);
  if (replay.outcome == Outcome::kFailed) return Rejected("replay_failed", replay.detail);
  if (replay.finishedGames == 0)
    return Rejected("no_finished_game", "the recording does not play a game to its end and its name entry");
  if (replay.finishedGames > 1 || !replay.gameOver)
    return Rejected("two_games", "the recording plays more than one game");
  // Past this test the points are whole and not negative, so turning them into an integer below
  // loses no fraction.
  if (replay.tablePoints != replay.points || replay.points < 0 || std::floor(replay.points) != replay.points)
    return Rejected("replay_failed", "the game's table and state disagree");
  if (static_cast<double>(replay.points) != static_cast<double>(claimedPoints))
    return Rejected("points_differ", "the game scored " + std::to_string(static_cast<std::int64_t>(replay.points)) +
                                         " points, not " + std::to_string(claimedPoints));
  std::string why;
  // The claimed name is turned into the game's codes, and the codes are compared, not the text. A
  // name that has no codes is refused as different.
  const std::optional<std::string> claimedCodes = NameCodes(claimedName, why);
  if (!claimedCodes || *claimedCodes != replay.nameCodes)
    return Rejected("name_differs", "the name typed in the game is not the name sent");
  Verdict verdict;
  verdict.accepted = true;
  // What gets stored comes from the replay, not from the claim.
  verdict.name = NameText(replay.nameCodes);
  verdict.points = static_cast<std::int64_t>(replay.points);
  verdict.level = replay.level;
  return verdict;
}

Verifiers::Verifiers(RunStore& store, ReplaySetup setup, std::string version, int threads, double leaseSeconds)
    : store_(store), setup_(std::move(setup)), version_(std::move(version)), leaseSeconds_(leaseSeconds) {
  // Done before the threads start, so this object has no replay of its own running yet.
  if (threads > 0) TidyScratch();
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

void Verifiers::TidyScratch() {
  const int removed = RemoveOrphanedScratch(setup_.work);
  if (removed > 0) std::fprintf(stderr, "vordix-server: removed %d replay folders of dead verifiers\n", removed);
}

// The threads use this object's members, and destroying a std::thread that is not joined ends the
// program.
Verifiers::~Verifiers() { Stop(); }

void Verifiers::Wake() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Counted, so a wake that comes while all threads are busy is not lost: the next one to find
    // no job skips its wait.
    ++wakes_;
  }
  wake_.notify_one();
}

// Returns once the jobs in hand are finished. A second call does no harm, as joined threads are
// passed over.
void Verifiers::Stop() {
  stopping_ = true;
  wake_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void Verifiers::Work() {
  while (!stopping_) {
    bool worked = false;
    try {
      worked = DoOneJob();
    } catch (const std::exception& failure) { std::fprintf(stderr, "vordix-server: verifier: %s\n", failure.what()); }
    if (worked) continue;
    // Nothing to do: wait for a wake from this process, or look again soon
    // for runs queued by other processes.
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(100), [&] { return stopping_ || wakes_ > 0; });
    if (wakes_ > 0) --wakes_;
  }
}

bool Verifiers::DoOneJob() {
  const std::int64_t now = NowMicroseconds();
  // The store counts in microseconds: a lease of 30 seconds adds 30,000,000.
  const std::optional<Job> job = store_.TakeJob(now, now + static_cast<std::int64_t>(leaseSeconds_ * 1e6));
  if (!job) return false;
  // Taken again: its verifier let the lease run out, and may have died on
  // this machine in the middle of a replay.
  if (job->attempts > 1) TidyScratch();
  Verdict verdict;
  try {
    const ReplayResult replay = Replay(setup_, job->recording);
    verdict = Judge(replay, job->claimedName, job->claimedPoints);
  } catch (const std::exception& failure) {
    // The machine failed, not the recording: the job goes back to the queue
    // until it has failed too often.
    std::fprintf(stderr, "vordix-server: replay of run %s: %s\n", job->id.c_str(), failure.what());
    // Attempts 1 to 4 put the job back, and false makes this thread pause before it looks again;
    // the fifth becomes a rejection.
    if (job->attempts < kMostAttempts) {
      store_.Release(*job);
      return false;
    }
    verdict = Rejected("replay_failed", "the service could not replay the recording");
  }
  // Outside the try above, so a store that fails here is not taken for a failed replay: the
  // exception goes to Work and the job is not counted.
  if (verdict.accepted) {
    store_.Accept(*job, verdict.name, verdict.points, verdict.level, version_, NowMicroseconds());
  } else {
    store_.Reject(*job, verdict.code, verdict.message, version_);
  }
  ++jobsDone_;
  return true;
}

}  // namespace vordix::world
