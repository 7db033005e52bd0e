// libcurl's one-time global set-up, shared by the GET and POST of the Linux backend.
#pragma once

namespace platform::net::detail {

// Runs curl_global_init once per process, whichever request comes first.
void init_curl_once();

}  // namespace platform::net::detail
