#!/usr/bin/env bash
# The service-mode program holds none of the database account's values: the service-mode build
# (service_mode_build.sh, configured with an account of distinctive values) is read byte by byte
# for each of them. As a check on the reading itself, the service's address must be found in it,
# and the direct-mode program of this build must hold its own account's password.
#   service_binary_test.sh PROGRAM SERVICE_URL DIRECT_PROGRAM DIRECT_PASSWORD
set -euo pipefail
program=$1 service=$2 direct_program=$3 direct_password=$4
host=svc-mode-db.invalid user=zq7acctx password='Xk4pQ9wzR'
[ -f "$program" ] || { echo "FAIL: no service-mode program at $program"; exit 1; }

holds() { LC_ALL=C grep -a -q -F -- "$2" "$1"; }
failed=0
holds "$program" "$service" || { echo "FAIL: the service address is not found in $program: the check reads nothing"; failed=1; }
holds "$direct_program" "$direct_password" ||
  { echo "FAIL: the direct-mode program does not hold its password: the check reads nothing"; failed=1; }
for value in "$host" "$user" "$password" "${user}_db"; do
  if holds "$program" "$value"; then
    echo "FAIL: the service-mode program holds the database account's value '$value'"
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "the service-mode program holds none of the database account's values"
exit "$failed"
