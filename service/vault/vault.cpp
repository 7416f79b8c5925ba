/*
 * Builds the Vault's stores around one database and keeps upload sessions from piling up.
 * Construction first clears what an earlier run left, then starts a GLib timer that repeats the
 * sweep until the destructor removes it.
 */
#include "vault/vault.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace velto::vault {

Vault::Vault(storage::Database& db, const std::filesystem::path& data_dir, const crypto::SecretBox& box,
             const VaultOptions& s)
    : options(s),
      payloads(data_dir, box),
      chunks(data_dir),
      items(db),
      sessions(db, s.session_ttl_seconds * 1000),
      folders(db),
      shares(db),
      grants(db),
      context_jobs(db),
      filing(db),
      indexer(context_jobs, items, payloads, s.index_interval_ms) {
  // What a crash can leave behind: staging files of a cut-short finalize and chunk folders
  // of sessions that are gone.
  payloads.remove_leftovers();
  // Sweeping comes first so that the ids read next are only those of sessions still kept; chunk
  // folders without such an id are then dropped.
  sweep_expired_sessions();
  const auto live = sessions.all_ids();
  chunks.remove_orphans(std::set<std::string>(live.begin(), live.end()));
  // A quarter of the lifetime, held between 1 and 600 seconds: 86400 gives 600, and 2 gives 1.
  const guint every_s = static_cast<guint>(std::clamp<std::int64_t>(s.session_ttl_seconds / 4, 1, 600));
  sweep_timer_ = g_timeout_add_seconds(every_s, [](gpointer self) -> gboolean {
    static_cast<Vault*>(self)->sweep_expired_sessions();
    return G_SOURCE_CONTINUE;
  }, this);
}

Vault::~Vault() {
  // The timer holds a bare pointer to this object, so it must not outlive it.
  if (sweep_timer_) g_source_remove(sweep_timer_);
}

void Vault::sweep_expired_sessions() {
  try {
    for (const std::string& id : sessions.expired_ids()) {
      // An id whose finalize is under way is passed over; if it is still expired, a later sweep
      // finds it again.
      if (!finalizing.try_begin(id)) continue;
      FinalizeHold hold(finalizing, id);
      // Chunks go before the row: if deleting them throws, the row remains and the next sweep can
      // try again.
      chunks.remove_all(id);
      sessions.remove(id);
    }
  } catch (const std::exception& error) {
    // Caught here because the timer calls this from GLib's C code, which an exception must not
    // cross. The failure ends this pass only.
    std::fprintf(stderr, "upload session sweep: %s\n", error.what());
  }
}

}  // namespace velto::vault
