// Processes: starting programs detached, listing the user's processes from /proc, ending one.
#include "platform/services.h"
#include "platform/text.h"

#include <QProcess>
#include <QStringList>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace platform::services {

namespace {

// Reads a /proc entry name as a process id, rejecting any non-digit, so entries such as "self" or
// "." fail on their first character. Once the value passes 10,000,000 and another digit follows,
// the name is rejected, which keeps pid * 10 within int range. An empty name leaves pid at 0 and
// also gives nullopt.
std::optional<int> pid_of_entry(const char* name) {
  int pid = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9' || pid > 10'000'000) return std::nullopt;
    pid = pid * 10 + (*c - '0');
  }
  return pid > 0 ? std::optional<int>(pid) : std::nullopt;
}

bool owned_by_current_user(int pid) {
  struct stat info {};
  std::string dir = "/proc/" + std::to_string(pid);
  // A process that ended between readdir and stat fails the stat and is skipped. Otherwise the
  // owner of its /proc directory is compared with the real user id.
  return ::stat(dir.c_str(), &info) == 0 && info.st_uid == ::getuid();
}

// UTF-8 file name of the process's executable; the kernel's short name when the link is
// unreadable.
std::string executable_name(int pid) {
  std::string base = "/proc/" + std::to_string(pid);
  std::string target(4096, '\0');
  // readlink does not NUL-terminate and signals possible truncation by filling the whole buffer,
  // so only a length strictly below 4096 is used.
  ssize_t length = ::readlink((base + "/exe").c_str(), target.data(), target.size());
  if (length > 0 && static_cast<std::size_t>(length) < target.size()) {
    target.resize(static_cast<std::size_t>(length));
    constexpr std::string_view deleted = " (deleted)";
    if (target.ends_with(deleted)) target.resize(target.size() - deleted.size());
    // When the target holds no '/', rfind gives npos and npos + 1 wraps to 0, so the whole target
    // is kept.
    return target.substr(target.rfind('/') + 1);
  }
  std::optional<std::string> comm = read_file(base + "/comm");
  if (!comm) return {};
  // The comm file ends in a newline, which is dropped so the name compares cleanly.
  if (!comm->empty() && comm->back() == '\n') comm->pop_back();
  return *comm;
}

}  // namespace

int start_program(std::string_view gbk_program_path, const std::vector<std::string>& gbk_arguments) {
  const std::string program = native_path(gbk_program_path);
  // 0 means failure here, both for an unusable path and for a failed start.
  if (program.empty()) return 0;
  QStringList arguments;
  for (const std::string& argument : gbk_arguments) {
    arguments << QString::fromStdString(text::gbk_to_utf8(argument));
  }
  qint64 pid = 0;
  // An empty working directory makes Qt start the program in this process's current directory.
  if (!QProcess::startDetached(QString::fromStdString(program), arguments, QString(), &pid)) return 0;
  return static_cast<int>(pid);
}

std::vector<ProcessEntry> list_processes() {
  std::vector<ProcessEntry> processes;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return processes;
  while (const dirent* entry = ::readdir(proc)) {
    std::optional<int> pid = pid_of_entry(entry->d_name);
    // Only numeric entries owned by this user are listed; other users' processes and non-process
    // entries are skipped.
    if (!pid || !owned_by_current_user(*pid)) continue;
    std::string name = executable_name(*pid);
    // A process whose executable link and comm file are both unreadable yields an empty name and
    // is left out.
    if (!name.empty()) processes.push_back({*pid, text::utf8_to_gbk(name)});
  }
  ::closedir(proc);
  // readdir returns entries in no defined order, so the list is sorted by id to make it stable.
  std::sort(processes.begin(), processes.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
  return processes;
}

bool end_process(int pid, int exit_code) {
  if (pid <= 0) return false;  // 0 and negative ids would signal whole process groups
  if (pid == ::getpid()) {
    // _exit skips atexit handlers and stream destructors, so buffered C stdio output is flushed
    // first or it would be lost.
    std::fflush(nullptr);
    ::_exit(exit_code);
  }
  // exit_code applies only when ending this process; any other process gets SIGKILL, which it
  // cannot catch, and its status reflects the signal.
  return ::kill(pid, SIGKILL) == 0;
}

int current_process_id() { return static_cast<int>(::getpid()); }

}  // namespace platform::services
