/*
 * Holds jobs in a queue and starts the next one from the finished job's main-loop callback.
 */
#include "serial_work.h"

#include "background_work.h"

namespace velto {

void SerialWork::run(std::function<void()> work, std::function<void()> done) {
  pending_.push_back({std::move(work), std::move(done)});
  if (!running_) start_next();
}

void SerialWork::start_next() {
  if (pending_.empty()) {
    running_ = false;
    return;
  }
  running_ = true;
  Job job = std::move(pending_.front());
  pending_.pop_front();
  run_in_background(std::move(job.work), [this, done = std::move(job.done)] {
    // running_ is still true here, so a run() made inside done() only queues its job.
    done();
    start_next();
  });
}

}  // namespace velto
