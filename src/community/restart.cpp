// Program file names by version, the restart marker, and the clean-up after a restart.
#include "community/restart.h"

#include "community/program_control.h"
#include "platform/services.h"
#include "platform/text.h"

namespace community {

namespace services = platform::services;

namespace {

#ifdef _WIN32
// Windows program files end in .exe; elsewhere the version text ends the name.
constexpr std::string_view executable_suffix = ".exe";
#else
constexpr std::string_view executable_suffix = "";
#endif

// The old program file the marker names, when it is safe to delete.
bool is_deletable_leftover(std::string_view name) {
  // Never the running program's own file, so a marker naming the current version cannot delete it.
  // Directory parts are refused by is_bare_file_name.
  return is_bare_file_name(name) && name != services::program_file_name();
}

}  // namespace

std::string program_file_name_for(std::string_view version) {
  // For version "2.1" on Windows, the version and then ".exe" are appended straight after this
  // text, with no separator.
  std::string name = "Quenbo资源社区";
  name += version;
  name += executable_suffix;
  return name;
}

std::string path_in_program_directory(std::string_view file_name) {
  std::string path = services::program_directory();
  path += '/';
  path += file_name;
  return path;
}

bool is_bare_file_name(std::string_view gbk_name) {
  if (gbk_name.empty() || gbk_name == "." || gbk_name == "..") return false;
  if (!platform::text::is_valid_gbk(gbk_name)) return false;
  // Decoded first: the second byte of a GBK character may equal '\\'.
  const std::string name = platform::text::gbk_to_utf8(gbk_name);
  // The explicit length 3 keeps the NUL in the set; a plain literal would end at it.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

bool write_restart_marker(std::string_view old_file_name) {
  return services::write_file(path_in_program_directory(restart_marker_name), old_file_name);
}

std::string clean_up_after_restart() {
  const std::string marker = path_in_program_directory(restart_marker_name);
  // A missing or unreadable marker reads as empty, which is not a bare name, so no program file is
  // deleted.
  const std::string leftover = services::read_file(marker).value_or(std::string());
  if (is_deletable_leftover(leftover)) services::delete_file(path_in_program_directory(leftover));
  // The marker is deleted whatever it held, so the clean-up acts only once after each restart.
  services::delete_file(marker);
  return leftover;
}

bool end_program_named(std::string_view file_name) {
  const int pid = services::find_process(file_name);
  // 0 is the answer for no process found.
  if (pid == 0) return false;
  // The running program ends through end_program rather than by its own pid, so a test routine can
  // replace the ending.
  if (pid == services::current_process_id()) {
    end_program(0);
    return true;
  }
  return services::end_process(pid, 0);
}

bool update_announced(std::string_view program_version, std::string_view latest_version) {
  // Any difference counts, an older published version too; versions are not ordered.
  return program_version != latest_version;
}

bool write_update_notes(std::string_view update_notes) {
  return services::write_file(update_notes_file_name, update_notes);
}

}  // namespace community
