#pragma once
// Background work that must happen in order. run_in_background may run jobs side
// by side; the debug log cannot have two appends rotating at once, and a read of
// the tail must see the append the page sent just before it. A SerialWork starts
// each job only after the previous one has answered. Use it from the main loop only.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velto {

class SerialWork {
 public:
  // The one queue named by `Tag`, made on first use and never destroyed: a job
  // still running at exit must not find its queue gone.
  template <class Tag>
  static SerialWork& for_the_run() {
    static auto* work = new SerialWork;
    return *work;
  }

  // `work` runs on a worker thread once all earlier jobs are done; `done` runs
  // afterwards on the main loop.
  void run(std::function<void()> work, std::function<void()> done);

  template <class T>
  void run(std::function<T()> work, std::function<void(T)> done) {
    auto slot = std::make_shared<std::optional<T>>();
    run([slot, work = std::move(work)] { slot->emplace(work()); },
        [slot, done = std::move(done)] { done(std::move(**slot)); });
  }

 private:
  struct Job {
    std::function<void()> work;
    std::function<void()> done;
  };
  void start_next();

  std::deque<Job> pending_;
  bool running_ = false;
};

}  // namespace velto
