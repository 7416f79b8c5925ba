#include "background_work.h"

#include <gio/gio.h>

namespace velto {
namespace {

struct Job {
  std::function<void()> work;
  std::function<void()> done;
};

void run_job(GTask* task, gpointer, gpointer data, GCancellable*) {
  static_cast<Job*>(data)->work();
  g_task_return_boolean(task, TRUE);
}

void finish_job(GObject*, GAsyncResult* result, gpointer) {
  auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
  job->done();
}

}  // namespace

void run_in_background(std::function<void()> work, std::function<void()> done) {
  // The task's callback runs on the thread-default main context of the caller,
  // which is the main loop for everything the shell starts.
  GTask* task = g_task_new(nullptr, nullptr, finish_job, nullptr);
  g_task_set_task_data(task, new Job{std::move(work), std::move(done)},
                       [](gpointer data) { delete static_cast<Job*>(data); });
  g_task_run_in_thread(task, run_job);
  g_object_unref(task);
}

}  // namespace velto
