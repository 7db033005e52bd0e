#!/usr/bin/env bash
# The service-mode program holds none of the database account's values: a service-mode build of
# the program, configured with an account of distinctive values, is read byte by byte for each
# of them. As a check on the reading itself, the service's address must be found in it, and the
# direct-mode program of this build must hold its own account's password.
#   service_binary_test.sh SOURCE_DIR BUILD_DIR DIRECT_PROGRAM DIRECT_PASSWORD
set -euo pipefail
source_dir=$1 build_dir=$2 direct_program=$3 direct_password=$4
host=svc-mode-db.invalid user=zq7acctx password='Xk4pQ9wzR' service=https://svc-mode-check.invalid:8443
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Only the files that read the deployment values differ from the suite's own build: with the
# build directory kept out of the cache's keys, the rest comes from the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$source_dir")} CCACHE_NOHASHDIR=1
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DQUENBO_BUILD_TESTS=OFF -DQUENBO_BUILD_BENCH=OFF -DQUENBO_SERVICE_URL="$service" \
  -DQUENBO_DB_HOST="$host" -DQUENBO_DB_USER="$user" -DQUENBO_DB_PASSWORD="$password" >/dev/null
cmake --build "$build_dir" --target quenbo -- --quiet
program=$(find "$build_dir" -maxdepth 1 -type f -name 'Quenbo*' -perm -u+x | head -n 1)
[ -n "$program" ] || { echo "FAIL: no service-mode program in $build_dir"; exit 1; }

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
