// ListRows: packed row storage of the list view.
#include "dui/controls/list_view_rows.h"

#include "platform/text.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace dui {

namespace {

using Lock = std::lock_guard<std::mutex>;

// Offsets and sizes are stored as 32-bit values, so the arena may never grow beyond this size.
constexpr std::size_t arena_limit = std::numeric_limits<std::uint32_t>::max();
// Garbage is collected once it is this large and outweighs the live texts.
constexpr std::size_t garbage_threshold = 1 << 20;

// Lengths are written 7 bits at a time, lowest first, with the high bit marking that more follow:
// 300 becomes 0xAC 0x02, and any length below 128 takes one byte.
void put_length(std::string& out, std::size_t length) {
  while (length >= 0x80) {
    out.push_back(static_cast<char>((length & 0x7F) | 0x80));
    length >>= 7;
  }
  out.push_back(static_cast<char>(length));
}

// Reads what put_length wrote and advances p past it: 0xAC 0x02 gives 44 + (2 << 7) = 300; reading
// stops at end, returning what was gathered so far.
std::size_t get_length(const char*& p, const char* end) {
  std::size_t length = 0;
  int shift = 0;
  while (p < end && shift < 64) {
    const auto byte = static_cast<unsigned char>(*p++);
    length |= std::size_t(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) break;
    shift += 7;
  }
  return length;
}

// Grows a container by half instead of doubling, so that a full list wastes less.
template <typename Container>
void reserve_for(Container& c, std::size_t needed) {
  // Example: needing 100 reserves 150; small needs reserve at least 64.
  if (needed > c.capacity()) c.reserve(std::max<std::size_t>(needed + needed / 2, 64));
}

}  // namespace

int ListRows::count() const {
  Lock lock(mutex_);
  return static_cast<int>(records_.size());
}

void ListRows::clear() {
  Lock lock(mutex_);
  // Swapping with empty containers releases their memory, which clear() alone would keep.
  std::vector<Record>().swap(records_);
  std::string().swap(arena_);
  garbage_ = 0;
}

bool ListRows::valid_cell(int row, int column) const {
  // Takes no lock; every caller already holds mutex_.
  return row >= 0 && row < static_cast<int>(records_.size()) && column >= 0 && column < columns_;
}

// A record is, per column, a length and its bytes, then, if has_icons is set, one int32 icon per
// column; the cells returned live in the shared cells_ buffer, which the next unpack overwrites,
// and view arena_ bytes that any later store can move.
ListRows::Cells& ListRows::unpack(const Record& record) const {
  Cells& cells = cells_;
  cells.texts.clear();
  const char* p = arena_.data() + record.offset;
  const char* end = p + record.size;
  for (int c = 0; c < columns_; ++c) {
    // Each length is cut to the bytes left in the record, so a short record yields empty or
    // shortened cells instead of reading past its end.
    const std::size_t length = std::min<std::size_t>(get_length(p, end), std::size_t(end - p));
    cells.texts.emplace_back(p, length);
    p += length;
  }
  cells.icons.assign(columns_, -1);  // keeps its capacity
  // Without stored icons, or with too few bytes for them, every icon reads as -1.
  if (record.has_icons != 0 && std::size_t(end - p) >= columns_ * sizeof(std::int32_t)) {
    for (int c = 0; c < columns_; ++c) std::memcpy(&cells.icons[c], p + c * sizeof(std::int32_t), sizeof(std::int32_t));
  }
  return cells;
}

bool ListRows::store(Record& record, const std::vector<std::string_view>& texts, const std::vector<int>& icons) {
  // scratch_ is filled completely before arena_ changes because the texts may be views into
  // arena_, as unpack returns them.
  scratch_.clear();
  for (std::string_view text : texts) {
    put_length(scratch_, text.size());
    scratch_.append(text);
  }
  // When every icon is -1 no icon bytes are stored, and unpack restores the -1s.
  const bool has_icons = std::any_of(icons.begin(), icons.end(), [](int i) { return i != -1; });
  if (has_icons) {
    for (int icon : icons) scratch_.append(reinterpret_cast<const char*>(&icon), sizeof(icon));
  }
  const bool at_tail = record.size != 0 && std::size_t(record.offset) + record.size == arena_.size();
  if (scratch_.size() <= record.size) {
    // Fits where it was: overwrite in place.
    std::memcpy(arena_.data() + record.offset, scratch_.data(), scratch_.size());
    // Example: a 40 byte block rewritten with 30 bytes leaves 10 bytes of garbage and a size of
    // 30.
    garbage_ += record.size - scratch_.size();
  } else if (at_tail) {
    // The last block (a row being filled) grows in place.
    if (record.offset + scratch_.size() > arena_limit) return false;
    // The old tail block is cut off and the new bytes appended in its place, so growth at the end
    // leaves no garbage.
    arena_.resize(record.offset);
    reserve_for(arena_, arena_.size() + scratch_.size());
    arena_.append(scratch_);
  } else {
    // Otherwise the block is copied to the end and its old bytes become garbage; on overflow false
    // is returned with the record unchanged.
    if (arena_.size() + scratch_.size() > arena_limit) return false;
    garbage_ += record.size;
    record.offset = static_cast<std::uint32_t>(arena_.size());
    reserve_for(arena_, arena_.size() + scratch_.size());
    arena_.append(scratch_);
  }
  record.size = static_cast<std::uint32_t>(scratch_.size());
  record.has_icons = has_icons ? 1 : 0;
  return true;
}

// Replaces one cell of the arena's last block in place; any other record returns false for the
// caller to rebuild it whole.
bool ListRows::splice_at_tail(Record& record, int column, std::string_view text) {
  if (record.size == 0 || std::size_t(record.offset) + record.size != arena_.size()) return false;
  const char* base = arena_.data() + record.offset;
  const char* end = base + record.size;
  const char* p = base;
  // Skips the earlier cells' length prefixes and bytes to reach the target column.
  for (int c = 0; c < column; ++c) p += std::min<std::size_t>(get_length(p, end), std::size_t(end - p));
  const char* cell = p;
  const std::size_t old_length = std::min<std::size_t>(get_length(p, end), std::size_t(end - p));
  const std::size_t old_bytes = std::size_t(p - cell) + old_length;
  // The position is kept as an index because reserve_for can move the arena and leave base and
  // cell dangling.
  const std::size_t at = record.offset + std::size_t(cell - base);
  scratch_.clear();
  put_length(scratch_, text.size());
  scratch_.append(text);
  const std::size_t new_size = arena_.size() - old_bytes + scratch_.size();
  if (new_size > arena_limit) return false;
  reserve_for(arena_, new_size);
  arena_.replace(at, old_bytes, scratch_);
  // Example: replacing "ab" (3 bytes with its length) by "hello" (6 bytes) grows the arena and the
  // record by 3.
  record.size = static_cast<std::uint32_t>(record.size - old_bytes + scratch_.size());
  return true;
}

void ListRows::compact_if_wasteful() {
  // Compacts only when garbage reaches 1 MiB and is at least half the arena: 1.5 MiB of garbage in
  // 3 MiB compacts, 1 MiB in 3 MiB does not.
  if (garbage_ < garbage_threshold || garbage_ * 2 < arena_.size()) return;
  std::string packed;
  packed.reserve(arena_.size() - garbage_);
  // Live blocks are copied in record order and each record is given its new offset.
  for (Record& r : records_) {
    const auto offset = static_cast<std::uint32_t>(packed.size());
    packed.append(arena_, r.offset, r.size);
    r.offset = offset;
  }
  arena_.swap(packed);
  garbage_ = 0;
}

bool ListRows::insert(int index, std::string_view text, int icon, int value, int indent, platform::gfx::Argb colour) {
  Lock lock(mutex_);
  // Fails with no columns or an index past the end; index equal to the count appends.
  if (columns_ <= 0 || index < 0 || index > static_cast<int>(records_.size())) return false;
  Cells& cells = cells_;
  cells.texts.assign(columns_, std::string_view{});
  cells.icons.assign(columns_, -1);
  // Only the first column gets the text and icon; the rest start empty with icon -1.
  cells.texts[0] = text;
  cells.icons[0] = icon;
  Record record;
  record.value = value;
  record.indent = indent;
  record.colour = colour;
  // The texts are stored before the record is inserted, so a failed store leaves the rows
  // unchanged.
  if (!store(record, cells.texts, cells.icons)) return false;
  reserve_for(records_, records_.size() + 1);
  records_.insert(records_.begin() + index, record);
  return true;
}

void ListRows::reserve(int rows) {
  Lock lock(mutex_);
  const std::size_t held = records_.size();
  if (rows <= 0 || static_cast<std::size_t>(rows) <= held) return;
  records_.reserve(static_cast<std::size_t>(rows));
  if (held == 0) return;
  // Estimates from the live bytes per row: 10000 bytes over 100 rows, reserving 1000 rows, gives
  // 100000 plus an eighth, 112500, capped at arena_limit.
  const std::size_t bytes = (arena_.size() - garbage_) / held * static_cast<std::size_t>(rows);
  arena_.reserve(std::min(bytes + bytes / 8, arena_limit));
}

bool ListRows::erase(int index) {
  Lock lock(mutex_);
  if (index < 0 || index >= static_cast<int>(records_.size())) return false;
  const Record& r = records_[index];
  // A block at the arena's end is cut off; any other becomes garbage.
  if (std::size_t(r.offset) + r.size == arena_.size()) {
    arena_.resize(r.offset);
  } else {
    garbage_ += r.size;
  }
  records_.erase(records_.begin() + index);
  // An empty list drops all arena bytes and garbage at once.
  if (records_.empty()) {
    arena_.clear();
    garbage_ = 0;
  }
  compact_if_wasteful();
  return true;
}

void ListRows::insert_column(int column) {
  Lock lock(mutex_);
  // Positions past the end insert after the last column.
  column = std::clamp(column, 0, columns_);
  for (Record& r : records_) {
    Cells& cells = unpack(r);
    cells.texts.insert(cells.texts.begin() + column, std::string_view{});
    cells.icons.insert(cells.icons.begin() + column, -1);
    // The new cell adds at least its length byte, so each record is rewritten, and compaction is
    // checked per record to bound the garbage this leaves.
    store(r, cells.texts, cells.icons);
    compact_if_wasteful();
  }
  // columns_ changes only after the loop because unpack reads exactly columns_ cells from each
  // record.
  ++columns_;
}

void ListRows::erase_column(int column) {
  Lock lock(mutex_);
  if (column < 0 || column >= columns_) return;
  for (Record& r : records_) {
    Cells& cells = unpack(r);
    cells.texts.erase(cells.texts.begin() + column);
    cells.icons.erase(cells.icons.begin() + column);
    store(r, cells.texts, cells.icons);  // smaller: always fits in place
  }
  // Decremented after the loop for the same reason: unpack must still see the old column count.
  --columns_;
  compact_if_wasteful();
}

std::string ListRows::text(int row, int column) const {
  Lock lock(mutex_);
  if (!valid_cell(row, column)) return {};
  // Returns a copy because the unpacked text views arena bytes that later stores can move.
  return std::string(unpack(records_[row]).texts[column]);
}

bool ListRows::set_text(int row, int column, std::string_view text) {
  Lock lock(mutex_);
  if (!valid_cell(row, column)) return false;
  Record& r = records_[row];
  // Rewriting a cell of the arena's last block is cheapest in place; other rows are unpacked and
  // stored whole.
  if (splice_at_tail(r, column, text)) return true;
  Cells& cells = unpack(r);
  cells.texts[column] = text;
  const bool stored = store(r, cells.texts, cells.icons);
  compact_if_wasteful();
  return stored;
}

int ListRows::icon(int row, int column) const {
  Lock lock(mutex_);
  // 0 answers an invalid cell, while a valid cell with no icon gives -1.
  if (!valid_cell(row, column)) return 0;
  return unpack(records_[row]).icons[column];
}

bool ListRows::set_icon(int row, int column, int icon) {
  Lock lock(mutex_);
  if (!valid_cell(row, column)) return false;
  Record& r = records_[row];
  Cells& cells = unpack(r);
  cells.icons[column] = icon;
  const bool stored = store(r, cells.texts, cells.icons);
  compact_if_wasteful();
  return stored;
}

int ListRows::state(int row) const {
  Lock lock(mutex_);
  if (row < 0 || row >= static_cast<int>(records_.size())) return 0;
  return records_[row].state;
}

bool ListRows::set_state(int row, int state) {
  Lock lock(mutex_);
  if (row < 0 || row >= static_cast<int>(records_.size())) return false;
  // States are kept in one byte.
  records_[row].state = static_cast<std::uint8_t>(state);
  return true;
}

int ListRows::value(int row) const {
  Lock lock(mutex_);
  if (row < 0 || row >= static_cast<int>(records_.size())) return 0;
  return records_[row].value;
}

bool ListRows::set_value(int row, int value) {
  Lock lock(mutex_);
  if (row < 0 || row >= static_cast<int>(records_.size())) return false;
  records_[row].value = value;
  return true;
}

bool ListRows::set_colour(int row, platform::gfx::Argb colour) {
  Lock lock(mutex_);
  if (row < 0 || row >= static_cast<int>(records_.size())) return false;
  records_[row].colour = colour;
  return true;
}

bool ListRows::snapshot(int row, RowSnapshot& out) const {
  Lock lock(mutex_);
  if (row < 0 || row >= static_cast<int>(records_.size())) return false;
  const Record& r = records_[row];
  const Cells& cells = unpack(r);
  out.cells.resize(cells.texts.size());
  // The strings are copied out so the snapshot stays valid after the lock is released and the
  // arena changes.
  for (std::size_t c = 0; c < cells.texts.size(); ++c) out.cells[c].assign(cells.texts[c]);
  out.icons = cells.icons;
  out.state = r.state;
  out.indent = r.indent;
  out.colour = r.colour;
  return true;
}

int ListRows::find_text(std::string_view text, int from, bool exact, int column) const {
  Lock lock(mutex_);
  const auto matches = [&](std::string_view cell) {
    // A non-exact match is an ASCII case-insensitive substring search.
    return exact ? cell == text : platform::text::find_ignoring_ascii_case(cell, text) != std::string_view::npos;
  };
  // A negative start searches from row 0; no match returns -1.
  for (int row = std::max(0, from); row < static_cast<int>(records_.size()); ++row) {
    const Cells& cells = unpack(records_[row]);
    // A negative column searches every column of each row; a column past the last matches nothing.
    if (column < 0) {
      if (std::any_of(cells.texts.begin(), cells.texts.end(), matches)) return row;
    } else if (column < columns_ && matches(cells.texts[column])) {
      return row;
    }
  }
  return -1;
}

int ListRows::find_value(int from, int value) const {
  Lock lock(mutex_);
  for (int row = std::max(0, from); row < static_cast<int>(records_.size()); ++row) {
    if (records_[row].value == value) return row;
  }
  return -1;
}

std::size_t ListRows::memory_bytes() const {
  Lock lock(mutex_);
  // Counts reserved capacity, not used bytes, of the records and arena.
  return records_.capacity() * sizeof(Record) + arena_.capacity();
}

}  // namespace dui
