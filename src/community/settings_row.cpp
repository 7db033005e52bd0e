/*
 * Reads the settings row, where only the version is required.
 */
#include "community/settings_row.h"

#include "community/statements.h"

namespace community {

bool read_settings_row(Connection* connection, SettingsRow& settings) {
  if (!db_execute(connection, sql::settings_select())) return false;
  RecordSetPtr row = db_get_record_set(connection);
  if (!db_read_field(row.get(), "版本", settings.latest_version)) return false;
  // The other three columns are optional, so their results are not checked.
  db_read_field(row.get(), "公告", settings.announcement);
  db_read_field(row.get(), "更新内容", settings.update_notes);
  db_read_field(row.get(), "下载地址", settings.download_url);
  return true;
}

}  // namespace community
