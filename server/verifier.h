// The verifiers: threads that take runs off the queue, replay them and
// store what the replay gave. Any number of them, in any number of
// processes, may share one PostgreSQL database; a job whose verifier dies is
// taken again by another when its lease runs out, and only the taking that
// holds the job can store its result.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "replay.h"
#include "run_store.h"

namespace vordix::world {

struct Verdict {
  bool accepted = false;
  std::string name;  // UTF-8, from the game's table
  std::int64_t points = 0;
  int level = 0;
  std::string code, message;  // when rejected
};

// What the replay says about a claim: exactly one finished game, no second
// one begun, the score and the name the claim says.
Verdict Judge(const ReplayResult& replay, const std::string& claimedName, std::int64_t claimedPoints);

std::int64_t NowMicroseconds();

class Verifiers {
 public:
  Verifiers(RunStore& store, ReplaySetup setup, std::string version, int threads, double leaseSeconds);
  ~Verifiers();
  // A run was queued here: wake a verifier now rather than at its next look.
  void Wake();
  void Stop();
  // Replay CPU seconds of every job done, for the log and the benchmark.
  std::int64_t jobsDone() const { return jobsDone_.load(); }

 private:
  void Work();
  bool DoOneJob();
  void TidyScratch();

  RunStore& store_;
  ReplaySetup setup_;
  std::string version_;
  double leaseSeconds_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::int64_t> jobsDone_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::int64_t wakes_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace vordix::world
