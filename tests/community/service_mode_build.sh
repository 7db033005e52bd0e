#!/usr/bin/env bash
# The program built for the community service, for the tests that need it (a build of its own):
# the service's address and the CA of the tests' certificate compiled in, and a database account
# of distinctive values that such a build must not hold. The certificate is made when missing.
#   service_mode_build.sh SOURCE_DIR BUILD_DIR SERVICE_URL CERT_DIR
set -euo pipefail
source_dir=$1 build_dir=$2 service=$3 certificates=$4
"$source_dir/scripts/service" certificate "$certificates"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Only the files that read the deployment values differ from the suite's own build: with the
# build directory kept out of the cache's keys, the rest comes from the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$source_dir")} CCACHE_NOHASHDIR=1
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DQUENBO_BUILD_TESTS=OFF -DQUENBO_BUILD_BENCH=OFF -DQUENBO_SERVICE_URL="$service" \
  -DQUENBO_SERVICE_CA="$certificates/ca.pem" \
  -DQUENBO_DB_HOST=svc-mode-db.invalid -DQUENBO_DB_USER=zq7acctx -DQUENBO_DB_PASSWORD='Xk4pQ9wzR' >/dev/null
cmake --build "$build_dir" --target quenbo -- --quiet
