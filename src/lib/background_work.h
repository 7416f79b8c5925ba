#pragma once
// Runs slow work (disk, D-Bus, process start) on a worker thread and hands its
// result back on the main loop, so the window never freezes while it waits.
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velto {

// `work` runs on a worker thread; `done` runs afterwards on the main loop.
void run_in_background(std::function<void()> work, std::function<void()> done);

template <class T>
void run_in_background(std::function<T()> work, std::function<void(T)> done) {
  auto slot = std::make_shared<std::optional<T>>();
  run_in_background([slot, work = std::move(work)] { slot->emplace(work()); },
                    [slot, done = std::move(done)] { done(std::move(**slot)); });
}

}  // namespace velto
