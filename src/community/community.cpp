// The build's way to the community and where its blocking calls run.
#include "community/community.h"

#include "community/datastore.h"
#include "community/direct_community.h"

#include <utility>

namespace community {

std::unique_ptr<Community> make_community(const CommunitySettings& settings) {
  return std::make_unique<DirectCommunity>(settings);
}

void set_call_runner(CallRunner runner) { db_set_blocking_call_runner(std::move(runner)); }

void call_thread_begin() { db_thread_begin(); }

void call_thread_end() { db_thread_end(); }

}  // namespace community
