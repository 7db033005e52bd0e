// Processes: starting programs detached, listing processes with a Toolhelp snapshot, ending one.
#include "platform/services.h"
#include "platform/text.h"

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform::services {

namespace {

// The GBK text is converted to UTF-16, and each unit is copied into a wchar_t, which is 16 bits on
// Windows.
std::wstring wide(std::string_view gbk) {
  std::u16string text = text::gbk_to_utf16(gbk);
  return std::wstring(text.begin(), text.end());
}

// One argument quoted the way the C runtime splits a command line: backslashes double only
// before a quote, quotes are escaped.
void append_argument(std::wstring& line, const std::wstring& argument) {
  if (!line.empty()) line += L' ';
  // A non-empty argument with no whitespace or quote goes in bare; an empty one falls through and
  // becomes "" so it still counts as an argument.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are doubled, plus one more, only before a quote. For example, a\"b is written as
    // a\\\"b, while a\b stays a\b.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

}  // namespace

int start_program(std::string_view gbk_program_path, const std::vector<std::string>& gbk_arguments) {
  std::wstring program = wide(gbk_program_path);
  std::replace(program.begin(), program.end(), L'/', L'\\');
  // The check comes after the separators are rewritten; an empty path yields 0, the failure value.
  if (program.empty()) return 0;
  std::wstring line;
  // The program also goes in as the first word of the command line, because the child sees that
  // word as argv[0].
  append_argument(line, program);
  for (const std::string& argument : gbk_arguments) append_argument(line, wide(argument));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // With the program as the application name there is no PATH search. DETACHED_PROCESS keeps the
  // child off this process's console.
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                      &startup, &process)) {
    return 0;
  }
  // Only the id is returned, so both handles are closed at once; closing them does not affect the
  // running child.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(process.dwProcessId);
}

std::vector<ProcessEntry> list_processes() {
  std::vector<ProcessEntry> processes;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return processes;
  PROCESSENTRY32W entry{};
  // dwSize must be set before Process32FirstW, or the call fails and the list stays empty.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == 0) continue;  // the idle process
    // szExeFile holds the file name only, without its directory.
    processes.push_back({static_cast<int>(entry.th32ProcessID),
                         text::utf16_to_gbk(reinterpret_cast<const char16_t*>(entry.szExeFile))});
  }
  CloseHandle(snapshot);
  // Sorted by id so that both systems return the list in the same order.
  std::sort(processes.begin(), processes.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
  return processes;
}

bool end_process(int pid, int exit_code) {
  if (pid <= 0) return false;
  if (static_cast<DWORD>(pid) == GetCurrentProcessId()) {
    std::fflush(nullptr);
    // ExitProcess does not return, so ending this process never reaches the code below.
    ExitProcess(static_cast<UINT>(exit_code));
  }
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
  // OpenProcess fails for a process that is gone or that this user may not terminate; the answer
  // is then false.
  if (process == nullptr) return false;
  bool ended = TerminateProcess(process, static_cast<UINT>(exit_code));
  CloseHandle(process);
  return ended;
}

int current_process_id() { return static_cast<int>(GetCurrentProcessId()); }

}  // namespace platform::services
