/*
 * Turns a database error code into a refusal that carries the failure text. The three-way split
 * below decides which kind of refusal it is.
 */
#include "service/core/service_answer.h"

#include "community/datastore.h"
#include "community/server_failure.h"

namespace service {

Answer refusal_for_error(unsigned error) {
  constexpr unsigned lock_wait_timeout = 1205;
  Answer answer;
  answer.message = community::server_failure_text(error);
  // Zero means there is no connection, so it joins the lost-session errors as unreachable.
  if (error == 0 || community::db_error_loses_session(error)) {
    answer.refusal = Refusal::unreachable;
  } else if (community::db_error_breaks_transaction(error) || error == lock_wait_timeout) {
    answer.refusal = Refusal::busy;
  } else {
    answer.refusal = Refusal::internal;
  }
  return answer;
}

}  // namespace service
