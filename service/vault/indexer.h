#pragma once
// The background indexer: a timer on the main loop that moves context jobs one step per
// tick, pending → processing, then processing → done, or failed with the reason when the
// item's content cannot be read as what it claims to be.

#include <glib.h>

#include <optional>
#include <string>

#include "vault/context_jobs.h"
#include "vault/item_payloads.h"
#include "vault/item_store.h"

namespace velto::vault {

// Whether the item says it holds text: a note, a text file's extension or a text type.
bool claims_text(const VaultItem& item);
// Why an item's content cannot be read into the context, or nothing when it can.
std::optional<std::string> unreadable_reason(const VaultItem& item, const ItemPayloads& payloads);

class Indexer {
 public:
  Indexer(ContextJobs& jobs, ItemStore& items, const ItemPayloads& payloads, int interval_ms);
  ~Indexer();
  Indexer(const Indexer&) = delete;
  Indexer& operator=(const Indexer&) = delete;

  void step();

 private:
  ContextJobs& jobs_;
  ItemStore& items_;
  const ItemPayloads& payloads_;
  guint timer_ = 0;
};

}  // namespace velto::vault
