// For the folder's own files: runs one blocking call (a request to the community service)
// through the runner set_call_runner installed, or directly when there is none.
#pragma once

#include <functional>

namespace community {

void run_call(const std::function<void()>& call);

}  // namespace community
