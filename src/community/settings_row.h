// The community's settings row: the published version, the announcement, the update notes and
// the download address.
#pragma once

#include "community/datastore.h"

#include <string>

namespace community {

struct SettingsRow {
  std::string latest_version;  // 版本
  std::string announcement;    // 公告
  std::string update_notes;    // 更新内容
  std::string download_url;    // 下载地址
};

// Reads the row into `settings`; false, with the texts as they were, when the statement was
// refused or the row has no version. A missing column other than the version keeps its text.
bool read_settings_row(Connection* connection, SettingsRow& settings);

}  // namespace community
