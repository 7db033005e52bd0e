#!/usr/bin/env bash
# A member's whole journey through the real program under Xvfb, driven by real input events:
# the demo list, dragging the borderless window, a category, the menu 操作 and 复制地址, the
# log-in window, registration, log-in, a transfer and a submission; the database server stopped
# (a category click says so and lists nothing) and started again (the next click lists it); then
# the database must hold exactly what they leave.
#
#   e2e_user_journey.sh [--browse-only] [--wine PREFIX] [--service SERVICE CERT_DIR SERVICE_PORT]
#                       [--review REVIEW_PROGRAM]
#                       PROGRAM DB_PORT DB_USER DB_PASSWORD SITE_ID IP_PAGE_URL ARTIFACT_DIR
#
# The arguments are the build's compiled-in deployment values; screenshots of every step and
# the program's output go to ARTIFACT_DIR. --browse-only stops before 个人中心. --wine runs a
# Windows program under wine64 in a copy-on-write view of the Wine prefix PREFIX (made by
# scripts/windows), with a Wine server of its own on the journey's screen. --service runs the
# journey with a program built for the community service: the service program SERVICE serves
# it on 127.0.0.1:SERVICE_PORT with the certificate of CERT_DIR (scripts/service certificate)
# over the journey's database, with an account of its own; passwords are then stored hashed,
# and "the server goes away" is the database behind the service. --review has the demo
# reviewer decide the member's submissions in the reviewers' desktop program REVIEW_PROGRAM:
# the first is approved (the member's client then lists it first in its category and the
# member's row holds the reward), a second one is rejected with a reason.
#
# Runs in private network and mount namespaces when it can (its own 127.0.0.1 and /tmp, so the
# compiled-in ports, the server's socket and the display are free). Exit 77 (skipped) only
# when the X tools are missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
original_args=("$@")
browse_only=0 wine_prefix= service= review_program=
while [ $# -gt 0 ]; do
  case "$1" in
    --browse-only) browse_only=1; shift ;;
    --wine) wine_prefix=$(realpath "$2"); shift 2 ;;
    --service) service=$(realpath "$2") service_certificates=$(realpath "$3") service_port=$4; shift 4 ;;
    --review) review_program=$(realpath "$2"); shift 2 ;;
    *) break ;;
  esac
done
[ $# -eq 7 ] || { echo "usage: $0 [--browse-only] [--wine PREFIX] [--service SERVICE CERT_DIR SERVICE_PORT] [--review REVIEW_PROGRAM] PROGRAM DB_PORT DB_USER DB_PASSWORD SITE_ID IP_PAGE_URL ARTIFACT_DIR" >&2; exit 2; }
program=$(realpath "$1") port=$2 db_user=$3 db_password=$4 site_id=$5 ip_page_url=$6
artifacts=$(realpath -m "$7")

for tool in Xvfb xdotool xclip import xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
wine=/usr/lib/wine/wine64
if [ -n "$wine_prefix" ]; then
  [ -x "$wine" ] || { echo "SKIP: wine64 is not installed"; exit 77; }
  [ -f "$program" ] && [ -f "$wine_prefix/system.reg" ] || { echo "FAIL: no program at $program or no Wine prefix at $wine_prefix" >&2; exit 1; }
else
  [ -x "$program" ] || { echo "FAIL: no program at $program" >&2; exit 1; }
fi

# Into namespaces of our own (root, or an unprivileged user namespace).
if [ -z "${E2E_IN_NAMESPACE:-}" ] && command -v ip >/dev/null; then
  for unshare_args in "-nm" "-rnm"; do
    if unshare $unshare_args true 2>/dev/null; then
      E2E_IN_NAMESPACE=1 exec unshare $unshare_args "$0" "${original_args[@]}"
    fi
  done
fi
if [ -z "${E2E_IN_NAMESPACE:-}" ]; then
  echo "note: no private namespaces; using the host's 127.0.0.1:$port and /tmp"
else
  ip link set lo up
  mount --make-rprivate /
  # A /tmp of our own, unless the checkout or the build lives there (it would disappear).
  case "$root:$program:$artifacts" in
    /tmp/* | *:/tmp/*) echo "note: the checkout is under /tmp; keeping the host's /tmp" ;;
    *) mount -t tmpfs -o mode=1777 tmpfs /tmp ;;
  esac
fi

rm -rf "$artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d /tmp/quenbo-e2e.XXXXXX)
db_dir="$work/db"
database="${db_user}_db"
export QUENBO_DB_USER=$db_user QUENBO_DB_PASSWORD=$db_password QUENBO_STATS_SITE_ID=$site_id

started=()
finish() {
  local status=$?
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do kill "${started[$i]}" 2>/dev/null || true; done
  # The journey's own Wine server (its prefix view is private) and the helpers it started.
  if [ -n "${own_wineserver:-}" ]; then
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    umount "$WINEPREFIX" 2>/dev/null || true
  fi
  "$root/scripts/db" stop --dir "$db_dir" >/dev/null 2>&1 || true
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    cp "$db_dir/error.log" "$artifacts/" 2>/dev/null || true
    echo "screenshots and logs: $artifacts" >&2
  fi
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT
for signal in TERM INT HUP; do
  trap "echo 'FAIL: the test got SIG$signal' >&2; exit 1" "$signal"
done
# A failure shows the end of the program's own output too: CI keeps only what the test prints.
fail() {
  echo "FAIL: $*" >&2
  shot "failure" || true
  if [ -s "$artifacts/program.log" ]; then
    echo "---- the program's output (last 60 lines) ----" >&2
    tail -n 60 "$artifacts/program.log" >&2
  fi
  exit 1
}
wait_for() {  # wait_for SECONDS COMMAND...
  local limit=$(( $1 * 10 )); shift
  for ((i = 0; i < limit; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

# ---- The community database with its demo data, and the what-is-my-IP page ----
"$root/scripts/db" community --dir "$db_dir" --port "$port" --reset >/dev/null
sql() { mariadb --defaults-file="$db_dir/my.cnf" --default-character-set=utf8mb4 -N -B "$database" -e "$1"; }
# The page answers with the caller's address in brackets (only a page on this machine).
if [[ "$ip_page_url" =~ ^http://127\.0\.0\.1:([0-9]+)/(.+)$ ]]; then
  page_port=${BASH_REMATCH[1]} page_dir="$work/page"
  mkdir -p "$page_dir/$(dirname "${BASH_REMATCH[2]}")"
  echo "[127.0.0.1]" >"$page_dir/${BASH_REMATCH[2]}"
  python3 -m http.server "$page_port" --bind 127.0.0.1 --directory "$page_dir" >/dev/null 2>&1 &
  started+=($!)
  wait_for 10 bash -c "exec 3<>/dev/tcp/127.0.0.1/$page_port" 2>/dev/null || fail "the address page did not start"
fi

# The community service over that database, with an account of its own (not the program's).
if [ -n "$service" ]; then
  [ -x "$service" ] && [ -s "$service_certificates/server.pem" ] ||
    fail "no service program at $service or no certificate in $service_certificates"
  service_password=$(openssl rand -hex 16)
  QUENBO_SERVICE_DB_USER=quenbo_service QUENBO_SERVICE_DB_PASSWORD=$service_password \
    "$root/scripts/db" service-account --dir "$db_dir" --database "$database" >/dev/null
  (
    umask 077
    printf '%s\n' "listen_address = 127.0.0.1" "port = $service_port" \
      "certificate = $service_certificates/server.pem" "private_key = $service_certificates/server.key" \
      "database_hosts = 127.0.0.1" "database_port = $port" "database_user = quenbo_service" \
      "database_password = $service_password" "database_name = $database" >"$work/service.conf"
  )
  "$service" "$work/service.conf" >"$artifacts/service.log" 2>&1 &
  started+=($!)
  wait_for 10 bash -c "exec 3<>/dev/tcp/127.0.0.1/$service_port" 2>/dev/null || fail "the service did not start"
fi
# The service stores an Argon2id hash in place of a password, never the password itself.
stored_password() {  # stored_password PASSWORD: the password column as the journey expects it
  if [ -n "$service" ]; then echo "argon2id"; else echo "$1"; fi
}
password_column="密码"
[ -z "$service" ] || password_column="IF(密码 LIKE '\$argon2id\$%', 'argon2id', 密码)"

# What the journey must not touch, taken before it starts.
members_before=$(sql "SELECT * FROM Quenbo登录验证 WHERE 账号<>'demouser' ORDER BY 账号")
demo_before=$(sql "SELECT 账号,密码,投稿量,帐号状态,正在审核的资源,ID FROM Quenbo登录验证 WHERE 账号='demouser'")
demo_coins_before=$(sql "SELECT Quenbo币 FROM Quenbo登录验证 WHERE 账号='demouser'")
receipts_before=$(sql "SELECT * FROM 审核回执 ORDER BY 序号")
submissions_before=$(sql "SELECT * FROM 投稿审核 ORDER BY 序号")
resources_before=$(for t in 编程源码 软件辅助 活动线报 精品资源; do sql "SELECT * FROM \`$t\` ORDER BY 序号"; done)
total_before=$(sql "SELECT SUM(Quenbo币) FROM Quenbo登录验证")
newest_address() { sql "SELECT 地址 FROM \`$1\` ORDER BY 更新时间 DESC LIMIT 1"; }

# ---- A screen of our own ----
source "$root/scripts/lib/xvfb.sh"
start_xvfb 1024x768x24 "$artifacts/xvfb.log" || fail "Xvfb did not start (see $artifacts/xvfb.log)"
started+=($xvfb_pid)
export DISPLAY=$xvfb_display
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

# Wine: the prefix seen through an overlay, so the run changes nothing in it and its Wine
# server (found by the prefix's inode) is its own, with its clipboard on this screen.
if [ -n "$wine_prefix" ]; then
  export WINEDEBUG=-all WINEPREFIX="$work/prefix"
  mkdir -p "$WINEPREFIX" "$work/prefix-changes" "$work/prefix-work"
  if mount -t overlay overlay -o "lowerdir=$wine_prefix,upperdir=$work/prefix-changes,workdir=$work/prefix-work" \
       "$WINEPREFIX" 2>/dev/null; then
    own_wineserver=1
  else
    echo "note: no overlay mount; running in the prefix $wine_prefix itself"
    WINEPREFIX=$wine_prefix
  fi
fi

# The program runs from a copy, so that the account it remembers stays in this run.
mkdir -p "$work/bin" "$work/cwd"
cp "$program" "$work/bin/"
step=0
shot() {  # shot NAME: the whole screen
  step=$((step + 1))
  import -window root "$artifacts/$(printf '%02d' $step)-$1.png"
}
expect() {  # expect WHAT ACTUAL EXPECTED
  [ "$2" = "$3" ] || fail "$1: got
$2
expected
$3"
}
tab=$'\t'
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
program_alive() { kill -0 "$client" 2>/dev/null || fail "the program has ended"; }
# The program's visible top-level windows, newest last.
# Caption strips (drawn by the program above its framed windows when no window manager frames
# them) are decoration, not windows of their own.
visible_windows() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$client" 2>/dev/null || true); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "caption strip" ] || echo "$id"
  done
}
new_window() {  # new_window KNOWN_IDS: wait for a visible window not in the list
  local known=$1 id
  for _ in $(seq 1 100); do
    for id in $(visible_windows); do
      grep -qx "$id" <<<"$known" || { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
window_gone() { ! xdotool search --onlyvisible --pid "$client" 2>/dev/null | grep -qx "$1"; }
# Under Wine, the X window of a window with a caption holds the frame and caption Wine draws;
# the journey's coordinates are client coordinates, so each such window gets the offset of its
# client area, measured on the first one: a column of pixels from the top through the frame,
# the caption (its most common colour) and into the client area.
declare -A client_offset=()
captioned() {  # captioned WINDOW
  [ -n "$wine_prefix" ] || return 0
  if [ -z "${wine_frame:-}" ]; then
    local f_X f_Y f_WIDTH f_HEIGHT f_SCREEN f_WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1" | sed 's/^/f_/')"
    wine_frame=$(import -window root -crop "1x40+$((f_X + f_WIDTH * 3 / 5))+$f_Y" -depth 8 rgb:- 2>/dev/null | python3 -c '
import sys
d = sys.stdin.buffer.read()
rows = [d[i:i + 3] for i in range(0, len(d) - 2, 3)]
caption = max(set(rows[:30]), key=rows[:30].count)
top = rows.index(caption)
bottom = top
while bottom < len(rows) and rows[bottom] == caption:
    bottom += 1
if 1 <= top <= 8 and 10 <= bottom - top <= 40:
    print(top, bottom)')
    [ -n "$wine_frame" ] || fail "no frame and caption found on Wine's window $1"
  fi
  client_offset[$1]=$wine_frame
}
click() {  # click WINDOW X Y [COUNT]
  local offset=(${client_offset[$1]:-0 0})
  xdotool mousemove --window "$1" "$(($2 + offset[0]))" "$(($3 + offset[1]))" && sleep 0.2 &&
    xdotool click --repeat "${4:-1}" --delay 80 1
  sleep 0.3
}
type_into() {  # type_into WINDOW X Y TEXT: click an edit box and type ASCII
  click "$1" "$2" "$3"
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 40 "$4"
}
# A message box the program opens over WINDOWS; its screenshot is taken, then OK is pressed.
answer_message_box() {  # answer_message_box KNOWN_IDS NAME
  local box
  box=$(new_window "$1") || fail "no message box for $2"
  sleep 0.5
  shot "$2"
  xdotool windowfocus "$box" 2>/dev/null || true
  xdotool key Return
  wait_for 5 window_gone "$box" || fail "the message box for $2 did not close"
}

if [ -n "$wine_prefix" ]; then
  (cd "$work/cwd" && exec "$wine" "$work/bin/$(basename "$program")") >"$artifacts/program.log" 2>&1 &
else
  (cd "$work/cwd" && exec "$work/bin/$(basename "$program")") >"$artifacts/program.log" 2>&1 &
fi
client=$!
started+=($client)

# ---- The main window with the demo list (the first category, 编程源码) ----
main_window_shown() { program_alive; xdotool search --onlyvisible --pid "$client" >/dev/null 2>&1; }
wait_for 30 main_window_shown || fail "no main window"
main=$(visible_windows | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$main" | sed 's/^/main_/')"
# The pixels of the list's rows (a load repaints them), as a hash.
rows_hash() {
  import -window root -crop "440x200+$((main_X + 20))+$((main_Y + 172))" rgb:- 2>/dev/null | md5sum
}
# The rows' text pixels (dark grey on a light list): none when the list is empty.
rows_dark_pixels() {
  import -window root -crop "440x200+$((main_X + 20))+$((main_Y + 172))" rgb:- 2>/dev/null |
    python3 -c 'import sys; d = sys.stdin.buffer.read(); print(sum(sum(d[i:i + 3]) < 330 for i in range(0, len(d) - 2, 3)))'
}
rows_filled() { [ "$(rows_dark_pixels)" -gt 2000 ]; }  # a full list has several thousand
# Waits until the rows have not changed for a second; with a hash, first until they differ from it.
wait_rows_settled() {  # wait_rows_settled [HASH_BEFORE]
  local previous current stable=0
  previous=$(rows_hash)
  for _ in $(seq 1 100); do
    sleep 0.25
    current=$(rows_hash)
    if [ "$current" = "$previous" ] && [ "$current" != "${1:-}" ]; then
      stable=$((stable + 1))
      [ "$stable" -ge 4 ] && return 0
    else
      stable=0
    fi
    previous=$current
  done
  return 1
}
sleep 3  # the opening effect
wait_rows_settled || fail "the main window's list did not settle"
shot "main-window"
known=$(visible_windows)

# ---- The borderless window moves when dragged by a spot that is no control, not by a control ----
drag() {  # drag X Y DX DY: press at a point of the main window, move the mouse in two steps, release
  xdotool mousemove --window "$main" "$1" "$2" && sleep 0.2
  xdotool mousedown 1 && sleep 0.2
  xdotool mousemove_relative -- "$(($3 / 2))" "$(($4 / 2))" && sleep 0.1
  xdotool mousemove_relative -- "$(($3 - $3 / 2))" "$(($4 - $4 / 2))" && sleep 0.2
  xdotool mouseup 1 && sleep 0.3
}
drag 420 80 60 40  # right of 个人中心, under the caption
eval "$(xdotool getwindowgeometry --shell "$main" | sed 's/^/moved_/')"
[ "$moved_X" -eq $((main_X + 60)) ] && [ "$moved_Y" -eq $((main_Y + 40)) ] ||
  fail "dragging an empty spot moved the window from $main_X,$main_Y to $moved_X,$moved_Y instead of by 60,40"
shot "window-dragged"
drag 300 160 -60 -40  # the list's header: the list takes the press
eval "$(xdotool getwindowgeometry --shell "$main" | sed 's/^/held_/')"
[ "$held_X" -eq "$moved_X" ] && [ "$held_Y" -eq "$moved_Y" ] ||
  fail "dragging the list's header moved the window from $moved_X,$moved_Y to $held_X,$held_Y"
main_X=$moved_X main_Y=$moved_Y
program_alive
echo "ok: dragging an empty spot moves the window by 60,40; a drag on the list leaves it"

# Rows are about 20 px high under a header; the first row's centre.
list_x=120 first_row_y=182
copy_first_row_address() {  # copy_first_row_address NAME
  echo -n "" | xclip -selection clipboard
  click "$main" "$list_x" "$first_row_y" 2
  local menu
  menu=$(new_window "$known") || fail "a double click on the first row opened no menu"
  sleep 0.3
  shot "$1-menu"
  # The menu 操作: 打开, then 复制地址.
  xdotool key Down Down Return
  wait_for 5 window_gone "$menu" || fail "the menu stayed open"
  answer_message_box "$known" "$1-copied"
}
copy_first_row_address "demo-list"
program_alive
expected=$(newest_address 编程源码)
actual=$(clipboard)
[ "$actual" = "$expected" ] || fail "复制地址 on the demo list gave '$actual', expected '$expected'"
echo "ok: the demo list's first row copies $actual"

# ---- A category click lists that table: 精品资源 ----
before=$(rows_hash)
click "$main" 240 70
wait_rows_settled "$before" || fail "精品资源 did not change the list"
shot "category-featured"
copy_first_row_address "featured"
program_alive
expected=$(newest_address 精品资源)
actual=$(clipboard)
[ "$actual" = "$expected" ] || fail "复制地址 after 精品资源 gave '$actual', expected '$expected'"
echo "ok: 精品资源 lists its table; the first row copies $actual"

if [ "$browse_only" = 1 ]; then
  echo "PASS (browse only): screenshots in $artifacts"
  exit 0
fi

# ---- The menu dismissed with Esc leaves the window ready: one click on 个人中心 counts ----
click "$main" "$list_x" "$first_row_y" 2
menu=$(new_window "$known") || fail "a double click on the first row opened no menu"
xdotool key Escape
wait_for 5 window_gone "$menu" || fail "Esc left the menu open"

# ---- 个人中心 opens the log-in window (a single click) ----
list_rows=$(rows_hash)
click "$main" 306 70
login=$(new_window "$known") || fail "个人中心 opened no log-in window"
sleep 0.5
captioned "$login"
shot "login-window"
known_login=$(visible_windows)

# ---- Registration of a new member ----
account=e2emember password=e2epass1
click "$login" 32 120   # 注册
type_into "$login" 119 34 "$account"
type_into "$login" 119 66 "$password"
shot "register-filled"
click "$login" 120 100  # the button, now 注册
answer_message_box "$known_login" "registered"
expect "the registered member" "$(sql "SELECT 账号,$password_column,Quenbo币,投稿量,帐号状态,回执消息 FROM Quenbo登录验证 WHERE 账号='$account'")" \
  "$account${tab}$(stored_password "$password")${tab}2${tab}0${tab}正常${tab}欢迎加入Quenbo资源社区"
echo "ok: $account registered"

# ---- Log-in: the member panel ----
click "$login" 120 100  # the button, back to 登录
wait_for 10 window_gone "$login" || fail "the log-in window stayed after logging in"
wait_rows_settled "$list_rows" || fail "the member panel did not replace the list"
shot "member-panel"
caption=$(xdotool getwindowname "$main")
[[ "$caption" == *" - 正式版 id $account" ]] || fail "the caption after the log-in is '$caption'"
program_alive
echo "ok: $account logged in"

# ---- Transfer: 1 coin to demouser ----
click "$main" 75 380
transfer=$(new_window "$known") || fail "转账 opened no transfer window"
sleep 0.5
captioned "$transfer"
known_transfer=$(visible_windows)
type_into "$transfer" 124 20 demouser
type_into "$transfer" 124 54 1
shot "transfer-filled"
click "$transfer" 232 38
answer_message_box "$known_transfer" "transferred"
python3 "$here/e2e_close_window.py" "$transfer"
wait_for 10 window_gone "$transfer" || fail "the transfer window did not close"
sleep 0.5
shot "after-transfer"
expect "the sender after the transfer" "$(sql "SELECT Quenbo币,回执消息 FROM Quenbo登录验证 WHERE 账号='$account'")" \
  "0${tab}您刚刚向用户： demouser 汇款 1 个Quenbo币"
echo "ok: transfer confirmed"

# ---- Submission ----
submit_resource() {  # submit_resource TITLE DESCRIPTION ADDRESS NAME: from the member panel
  click "$main" 190 380
  submit=$(new_window "$known") || fail "投稿 opened no submission window"
  sleep 0.5
  captioned "$submit"
  known_submit=$(visible_windows)
  type_into "$submit" 156 28 "$1"
  type_into "$submit" 156 60 "$2"
  type_into "$submit" 156 92 "$3"
  shot "$4-filled"
  click "$submit" 304 92
  answer_message_box "$known_submit" "$4-sent"
  wait_for 10 window_gone "$submit" || fail "the submission window stayed after submitting"
  sleep 0.5
  shot "after-$4"
  program_alive
}
title="E2E journey title" description="A resource submitted by the end-to-end test" address="https://example.org/e2e-journey"
submit_resource "$title" "$description" "$address" submit
echo "ok: submission confirmed"

# ---- The reviewer decides in the reviewers' program: approval, then a second submission's rejection ----
if [ -n "$review_program" ]; then
  member_client=$client  # the window helpers look at $client's windows: the reviewer's for a while
  QUENBO_REVIEW_SERVER=127.0.0.1 QUENBO_REVIEW_PORT=$port QUENBO_REVIEW_ACCOUNT=reviewer \
    "$review_program" >"$artifacts/review-program.log" 2>&1 &
  reviewer=$!
  started+=($reviewer)
  client=$reviewer
  wait_for 30 main_window_shown || fail "no sign-in window of the review program"
  sign_in=$(visible_windows | head -n 1)
  sleep 0.5
  type_into "$sign_in" 184 94 review2024
  shot "review-sign-in"
  xdotool key Return
  wait_for 10 window_gone "$sign_in" || fail "the sign-in window stayed"
  review_window=$(new_window "") || fail "no review window after signing in"
  sleep 1
  known_review=$(visible_windows)
  # The two programs' windows overlap: the one in use is raised first.
  decide() {  # decide BUTTON_X NAME [REASON]: the newest submission (last in the queue)
    xdotool windowraise "$review_window" && sleep 0.3
    click "$review_window" 150 120
    xdotool key End
    sleep 0.5
    [ -z "${3:-}" ] || type_into "$review_window" 596 246 "$3"
    shot "review-$2"
    click "$review_window" "$1" 306
    answer_message_box "$known_review" "review-$2-told"
  }
  decide 420 approved
  expect "the approved submission" "$(sql "SELECT 审核状态 FROM 投稿审核 WHERE ID='$account'")" "已通过"
  client=$member_client

  # The member's client lists the resource first in its category, and his panel the reward.
  xdotool windowraise "$main" && sleep 0.5
  before=$(rows_hash)
  click "$main" 38 70
  wait_rows_settled "$before" || fail "编程源码 did not change the list"
  copy_first_row_address "approved-listed"
  [ "$(clipboard)" = "$address" ] || fail "the approved resource is not first in 编程源码: '$(clipboard)'"
  before=$(rows_hash)
  click "$main" 306 70
  wait_rows_settled "$before" || fail "个人中心 did not show the member panel again"
  shot "member-panel-after-approval"
  echo "ok: the approved submission tops 编程源码 in the member's client"

  rejected_title="E2E second title"
  submit_resource "$rejected_title" "$description" "https://example.org/e2e-second" second-submit
  client=$reviewer
  program_alive
  xdotool windowraise "$review_window" && sleep 0.3
  click "$review_window" 268 20  # 刷新
  sleep 1
  decide 528 rejected "link is dead"
  client=$member_client
  xdotool windowraise "$main" && sleep 0.5
  expect "the rejected submission" \
    "$(sql "SELECT 审核状态 FROM 投稿审核 WHERE ID='$account' AND 标题='$rejected_title'")" "未通过"
  echo "ok: the reviewer approved one submission and rejected another"
fi

# ---- The server goes away: a category click says so and lists nothing ----
"$root/scripts/db" stop --dir "$db_dir"
"$root/scripts/db" status --dir "$db_dir" && fail "the database server is still running after the stop"
click "$main" 240 70
answer_message_box "$known" "server-down-message"
wait_rows_settled || fail "the list did not settle after the failed category"
dark=$(rows_dark_pixels)
[ "$dark" -eq 0 ] || fail "the list shows rows ($dark dark pixels) while the server is down"
program_alive
echo "ok: with the server down, 精品资源 says so and lists nothing"

# ---- The server comes back: the next click lists the category again ----
"$root/scripts/db" start --dir "$db_dir" --port "$port" >/dev/null
sleep 1.2  # the program tries the server again at most once a second
click "$main" 240 70
wait_for 15 rows_filled || fail "精品资源 did not list its rows once the server was back"
wait_rows_settled || fail "the list did not settle once the server was back"
shot "server-back-list"
[ "$(visible_windows)" = "$known" ] || fail "a window opened when the server came back"
program_alive
echo "ok: with the server back, 精品资源 lists its rows again"

# ---- The database holds exactly what the journey leaves ----
# The review's decisions: the reward of 5 and one more 投稿量, the rejection's receipt last.
if [ -n "$review_program" ]; then
  member_after="5${tab}1${tab}正常${tab}您的投稿《$rejected_title》未通过审核，原因：link is dead${tab}0"
  reviewed_coins=5
else
  member_after="0${tab}0${tab}正常${tab}你有一条投稿正在审核中，请耐心等待！${tab}1"
  reviewed_coins=0
fi
expect "the new member's row" \
  "$(sql "SELECT 账号,$password_column,Quenbo币,投稿量,帐号状态,回执消息,正在审核的资源,ID FROM Quenbo登录验证 WHERE 账号='$account'")" \
  "$account${tab}$(stored_password "$password")${tab}${member_after}${tab}$account"
expect "the recipient's row" \
  "$(sql "SELECT 账号,密码,投稿量,帐号状态,正在审核的资源,ID FROM Quenbo登录验证 WHERE 账号='demouser'")" "$demo_before"
expect "the recipient's coins and receipt" "$(sql "SELECT Quenbo币,回执消息 FROM Quenbo登录验证 WHERE 账号='demouser'")" \
  "$((demo_coins_before + 1))${tab}用户：${account}向您汇款1Quenbo币"
expect "the other members" "$(sql "SELECT * FROM Quenbo登录验证 WHERE 账号 NOT IN ('demouser','$account') ORDER BY 账号")" \
  "$members_before"
# Registration gives 2 coins; the transfer's fee of 1 leaves the community.
expect "the community's coins" "$(sql "SELECT SUM(Quenbo币) FROM Quenbo登录验证")" "$((total_before + 2 - 1 + reviewed_coins))"
expect "the other review receipts" "$(sql "SELECT * FROM 审核回执 WHERE ID<>'$account' ORDER BY 序号")" \
  "$receipts_before"
receipts="$account${tab}快去分享资源赚Quenbo币下载资源吧！"
submissions="$account${tab}$title${tab}$description${tab}$address${tab}审核中${tab}编程源码"
if [ -n "$review_program" ]; then
  receipts+=$'\n'"$account${tab}您的投稿《$title》已通过审核，奖励5个Quenbo币"
  receipts+=$'\n'"$account${tab}您的投稿《$rejected_title》未通过审核，原因：link is dead"
  submissions="${submissions/审核中/已通过}"
  submissions+=$'\n'"$account${tab}$rejected_title${tab}$description${tab}https://example.org/e2e-second${tab}未通过${tab}编程源码"
  expect "the approved resource" "$(sql "SELECT ID,标题,说明,地址 FROM 编程源码 WHERE ID='$account'")" \
    "$account${tab}$title${tab}$description${tab}$address"
fi
expect "the member's receipts" "$(sql "SELECT ID,回执消息 FROM 审核回执 WHERE ID='$account' ORDER BY 序号")" "$receipts"
expect "the submissions before" "$(sql "SELECT * FROM 投稿审核 WHERE ID<>'$account' ORDER BY 序号")" "$submissions_before"
expect "the member's submissions" \
  "$(sql "SELECT ID,标题,说明,地址,审核状态,分类 FROM 投稿审核 WHERE ID='$account' ORDER BY 序号")" "$submissions"
expect "the resource tables" \
  "$(for t in 编程源码 软件辅助 活动线报 精品资源; do sql "SELECT * FROM \`$t\` WHERE ID<>'$account' ORDER BY 序号"; done)" \
  "$resources_before"
echo "ok: the database holds exactly the journey's changes"
echo "PASS: screenshots in $artifacts"
