#pragma once
// What the Tasks board asks for: a tab, filters, an order and a page.

#include <cstdint>
#include <string>
#include <vector>

namespace velto::tasks {

// The board's built-in tabs. Open tasks fall in exactly one of needs-you, waiting (held up
// by another open task) and working (pending on someone else or the agent); "all" is every
// open task, "finished" every done or dismissed one.
enum class Tab { kAll, kNeedsYou, kWorking, kFinished };

enum class SortBy { kDefault, kPriority, kCreatedAt };

struct TaskQuery {
  Tab tab = Tab::kAll;
  std::vector<std::string> categories;  // slugs; "none" means no category
  std::string search;
  std::vector<std::string> people;  // user ids the task is pending on
  bool with_velto = false;          // pending on the agent
  SortBy sort_by = SortBy::kDefault;
  bool ascending = false;
  std::int64_t offset = 0;
  std::int64_t limit = 25;
};

}  // namespace velto::tasks
