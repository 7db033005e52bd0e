// Ex_ListView: layout, the scroll bars' placement, the cached background, header and row
// images, painting one row, composition and hit testing.
#include "dui/controls/list_view.h"

#include "dui/core/framework.h"
#include "dui/core/host_window.h"

#include <algorithm>
#include <cmath>

namespace dui {

namespace gfx = platform::gfx;

namespace {

// Plain 0xRRGGBB values; each use passes them through to_argb with an alpha, such as
// to_argb(black, 51) for grid and separator lines.
constexpr Colour black = 0x000000;
constexpr Colour white = 0xFFFFFF;

// Column alignments outside 0..2 are clamped rather than cast as they are: 5 becomes 2 and -1
// becomes 0.
gfx::Alignment alignment_of(int value) { return static_cast<gfx::Alignment>(std::clamp(value, 0, 2)); }

// The part of `r` inside (0, 0, width, height).
RectF inside(const RectF& r, int width, int height) {
  // Example: r = (-5, 10, 20, 30) inside 12 x 100 gives left 0, top 10, right min(12, 15) = 12,
  // bottom min(100, 40) = 40, so (0, 10, 12, 30); a rect wholly outside yields zero width or
  // height, never a negative one.
  const float left = std::max(0.0f, r.x);
  const float top = std::max(0.0f, r.y);
  const float right = std::min(float(width), r.x + r.width);
  const float bottom = std::min(float(height), r.y + r.height);
  return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

}  // namespace

// ---- Layout ----

gfx::Size Ex_ListView::row_picture_size() const {
  // An empty size means no row pictures, and the layout code then treats the picture height 0 as
  // absent.
  return row_images_ != nullptr ? gfx::Size{row_images_->width, row_images_->height} : gfx::Size{};
}

void Ex_ListView::layout() {
  const RectF b = bounds();
  // Two pixels are kept free on every side: a bounds width of 200.7 truncates to 200, giving a
  // client area from x 2 that is 196 wide.
  const RectF r{2, 2, std::trunc(b.width) - 4, std::trunc(b.height) - 4};
  client_rect_ = header_rect_ = content_rect_ = r;
  // The text row is the font height plus 3, so a 15 px font gives 18.
  int row_height = static_cast<int>(font_.height() + 3);
  int header_height = 0;
  if (no_header_ == 0) {
    const int hp = header_images_ != nullptr ? header_images_->height : 0;
    // The header follows its pictures when they are not shorter than the text row: row 18 with 24
    // px pictures gives 30, and no pictures gives 18 + 6 = 24.
    header_height = (hp > 0 && float(row_height - hp) <= geometry_tolerance) ? hp + 6 : row_height + 6;
  }
  header_rect_.height = float(header_height);
  content_rect_.y += float(header_height);
  content_rect_.height -= float(header_height);
  // The rows clip starts as the whole content area; update_horizontal_bar later takes 10 px off
  // its height while the horizontal bar shows.
  rows_clip_ = content_rect_;
  const gfx::Size picture = row_picture_size();
  if (view_ == 1) {
    // Icon view stacks the picture over the text: an 18 px text row with 32 px pictures gives 58
    // per line, items 78 wide, and a 196 px clip holds 196 / 78 = 2 items per line (at least 1).
    row_height += picture.height + 8;
    item_width_ = row_height + 20;
    items_per_row_ = std::max(1, static_cast<int>(rows_clip_.width) / item_width_);
  } else {
    // Other views: row 18 with 24 px pictures gives 30, with 16 px pictures 21, with none 21.
    row_height = (picture.height > 0 && picture.height >= row_height) ? picture.height + 6 : row_height + 3;
  }
  // Kept at least 1 because the row arithmetic in first_row_at and render_rows divides and
  // multiplies by it.
  row_height_ = std::max(1, row_height);
  line_height_ = font_.height();
  if (graphics() != nullptr && !font_.is_null()) {
    // Measuring "Ag" takes the height of a line with both a tall letter and a descender; the font
    // height stays in use when there is no graphics object or no font, or the measure is not
    // positive.
    const float measured = graphics()->measure_string("Ag", font_, RectF{}, string_format_).bounds.height;
    if (measured > 0) line_height_ = measured;
  }
  layout_hook(client_rect_, header_rect_, content_rect_);
}

void Ex_ListView::create_scroll_bars() {
  const int left = static_cast<int>(bounds().x);
  const int top = static_cast<int>(bounds().y);
  ScrollBarOptions horizontal;
  horizontal.orientation = 1;
  horizontal.visible = 0;
  // Both bars start hidden at a 10 x 10 placeholder at the control's origin; place_scroll_bars
  // gives them their real places.
  h_bar_.create(this, left, top, 10, 10, horizontal);
  // Dragging the bar reports its position to scroll_horizontal, which shifts the view sideways.
  h_bar_.owner_routine([this](Ex_Control*, int position) { scroll_horizontal(position); });
  h_bar_.step(5);
  ScrollBarOptions vertical;
  vertical.orientation = 2;
  vertical.visible = 0;
  v_bar_.create(this, left, top, 10, 10, vertical);
  v_bar_.owner_routine([this](Ex_Control*, int position) { scroll_vertical(position); });
  // The visible range is reset to row 1 before the total column width is recomputed.
  first_visible_ = last_visible_ = 1;
  recompute_total_width();
}

void Ex_ListView::place_scroll_bars() {
  const int left = static_cast<int>(bounds().x);
  const int top = static_cast<int>(bounds().y);
  const RectF& c = content_rect_;
  // The horizontal bar leaves 10 px at its right end when the rows are taller than the content
  // area, so it does not run under the vertical bar.
  const int v_room = total_height_ > c.height ? 10 : 0;
  // Positions are in the parent's coordinates, the control's origin plus the content rect: with
  // bounds x 50 and content x 2, width 196, the bar starts at 53 and is 194 wide, or 184 beside a
  // vertical bar.
  h_bar_.move(left + int(c.x) + 1, top + int(c.y + c.height) - 10, int(c.width) - 2 - v_room, 10, false);
  v_bar_.move(left + int(c.x + c.width) - 10, top + int(c.y) + 1, 10, int(c.height) - 2, false);
}

// ---- Cached images ----

void Ex_ListView::render_background() {
  const int w = static_cast<int>(bounds().width);
  const int h = static_cast<int>(bounds().height);
  background_image_ = std::make_unique<Bitmap>(w, h);
  // A bitmap that could not be created is left unpainted.
  if (background_image_->is_null()) return;
  Graphics g(*background_image_);
  g.set_smoothing(true);
  // A background colour of 0 leaves the bitmap cleared to transparent.
  if (background_colour_ != 0) g.clear(background_colour_);
  if (border_ == 0) return;
  draw_border(g, RectF{0, 0, float(w), float(h)}, border_);
  // Borders above border::dashed get a second outline 1 px inside the first, white at alpha 51.
  if (border_ > border::dashed) draw_border(g, RectF{1, 1, float(w - 2), float(h - 2)}, to_argb(white, 51));
}

bool Ex_ListView::update_horizontal_bar() {
  // Only the report view (view 0) scrolls sideways; other views never change the bar here.
  if (view_ != 0) return false;
  // An empty list has nothing to scroll sideways: its header shows what fits, without a bar.
  const float width = std::max(header_rect_.width, float(total_width_));
  // The bar is needed only when the wider of the header and the columns exceeds the content width
  // by more than geometry_tolerance.
  const bool wide = rows_.count() > 0 && width > content_rect_.width + geometry_tolerance;
  // True only when the bar's visibility flips, so a caller can tell that the rows clip height
  // changed.
  const bool changed = (h_bar_.visible() != 0) != wide;
  h_bar_.visible(wide ? 1 : 0);
  if (wide) {
    rows_clip_.height = content_rect_.height - 10;
    // The range is the overflow less 2: a 500 px width over a 196 px clip gives a maximum of 302.
    h_bar_.maximum(static_cast<int>(width - rows_clip_.width) - 2);
    // h_offset_ is zero or negative; clamping it to -maximum pulls a scrolled view back after
    // columns shrink, e.g. -400 becomes -302.
    h_offset_ = std::max(h_offset_, -h_bar_.maximum());
  } else {
    rows_clip_.height = content_rect_.height;
    h_offset_ = 0;
  }
  return changed;
}

void Ex_ListView::render_header(bool force) {
  RectF r{0, 0, header_rect_.width, header_rect_.height};
  // The header image is as wide as all columns, so compose can shift it by h_offset_ and still
  // show every column.
  if (float(total_width_) > r.width) r.width = float(total_width_);
  // A cached image of the wrong width is dropped so that it is rebuilt below.
  if (header_image_ && header_image_->width() != static_cast<int>(r.width)) header_image_.reset();
  if (!header_image_ || force) {
    header_image_ = std::make_unique<Bitmap>(static_cast<int>(r.width), static_cast<int>(r.height));
    // The bar is reconsidered only when a new header image is made.
    update_horizontal_bar();
  }
  if (header_image_->is_null()) return;
  Graphics g(*header_image_);
  g.set_smoothing(true);
  // Cleared to transparent before the white gradient (alpha 204 down to 153) so nothing of a
  // previous header shows through.
  g.clear(0);
  fill_gradient(g, r, to_argb(white, 204), to_argb(white, 153), 1);
  // Without columns the header is the gradient alone, with no bottom line.
  if (columns_.empty()) return;
  draw_header_columns(g, r);
  // The bottom line sits 2 px above the header's lower edge, across the full image width.
  draw_line(g, to_argb(black, 51), 0, r.height - 2, r.width, r.height - 2);
}

void Ex_ListView::draw_header_columns(Graphics& g, const RectF& r) {
  g.set_text_hint(gfx::TextHint::antialias_grid_fit);
  float x = 0;
  for (const ListColumn& column : columns_) {
    // Columns of width zero or less are hidden and take no space.
    if (column.width <= 0) continue;
    const RectF cell{x, 0, float(column.width), r.height - 2};
    const RectF inner{cell.x + 1, cell.y + 1, cell.width - 1, cell.height - 1};
    const Bitmap* picture = header_images_ != nullptr ? header_images_->picture(column.icon) : nullptr;
    const gfx::Size size = picture != nullptr ? gfx::Size{header_images_->width, header_images_->height} : gfx::Size{};
    // Places the column's picture and caption inside the cell inset by 1 px, using only the line
    // height as the text's extent.
    const ImageTextLayout placed = layout_image_text(size, 4, inner, PointF{0, line_height_}, 1, 0, 0);
    if (picture != nullptr) draw_image_natural(g, *picture, placed.image, false);
    if (!column.text.empty()) {
      // string_format_ is shared by every text draw, so its alignment is set again before each
      // column.
      string_format_.alignment = alignment_of(column.alignment);
      draw_text(g, placed.text, column.text, font_, to_argb(black, 210), string_format_);
    }
    const float right = inner.x + inner.width - 1;
    // Each column ends in a separator on its last inner pixel, 2 px short at the top and 3 px at
    // the bottom.
    draw_line(g, to_argb(black, 51), right, inner.y + 2, right, inner.y + inner.height - 3);
    x += float(column.width);
  }
}

// ---- Row slots ----

RectF Ex_ListView::row_rect(int row) const {
  // Rects are in the rows image's coordinates, rows numbered from 1, moved by v_offset_, which is
  // zero or negative once scrolled down.
  const float r = float(row_height_);
  if (view_ == 1) {
    const int n = std::max(1, items_per_row_);
    const int d = row - 1;
    const int line = d >= 0 ? d / n : (d - n + 1) / n;
    return {float((d - line * n) * item_width_), float(line) * r + float(v_offset_), float(item_width_), r};
  }
  // Report rows span every column; the remaining views use the clip width.
  const float width = view_ == 0 ? float(total_width_) : rows_clip_.width;
  return {0, float(row - 1) * r + float(v_offset_), width, r};
}

int Ex_ListView::first_row_at(int, int y) const {
  if (y <= 0 || row_height_ <= 0) return 1;
  if (view_ == 1) return (y / row_height_) * std::max(1, items_per_row_) + 1;
  return y / row_height_ + 1;
}

void Ex_ListView::render_rows(bool new_image, bool paint) {
  if (new_image) {
    // The drawing surface is released before the bitmap it was made on is replaced.
    rows_graphics_.reset();
    // The icon view's image is as wide as the content; the report image is as wide as all columns
    // so it can scroll sideways.
    const int width = view_ == 1 ? static_cast<int>(content_rect_.width) : total_width_;
    rows_image_ = std::make_unique<Bitmap>(width, static_cast<int>(content_rect_.height));
    // When the bitmap cannot be created rows_graphics_ stays empty and paint_row draws nothing.
    if (!rows_image_->is_null()) {
      rows_graphics_ = std::make_unique<Graphics>(*rows_image_);
      rows_graphics_->set_smoothing(true);
      rows_graphics_->set_text_hint(gfx::TextHint::antialias_grid_fit);
    }
  }
  first_visible_ = first_row_at(0, -v_offset_);
  const float clip_height = rows_clip_.height;
  int last = first_visible_;
  if (view_ == 1) {
    const int n = std::max(1, items_per_row_);
    // Rows fill the grid n to a line: row r sits on whole line (r - 1) / n.
    const auto line_top = [&](int row) { return (row - 1) / n * row_height_ + v_offset_; };
    while (float(line_top(last)) < clip_height) last += n;
  } else {
    while (float((last - 1) * row_height_ + v_offset_) < clip_height) ++last;
  }
  last_visible_ = last - 1;
  // paint false only refreshes the visible range; slots past the last row are still painted blank.
  if (!paint) return;
  for (int row = first_visible_; row <= last_visible_; ++row) paint_row(row, false);
}

// ---- Painting one row ----

Argb Ex_ListView::host_colour_with(int alpha) const {
  // Without a host window the tint is black at the given alpha.
  return to_argb(host() != nullptr ? host()->background_colour() : black, alpha);
}

void Ex_ListView::paint_row(int row, bool present) {
  // Rows outside the visible range, or with no rows graphics, are not painted.
  if (row < first_visible_ || row > last_visible_ || row < 1 || !rows_graphics_) return;
  ++rows_painted_;
  Graphics& g = *rows_graphics_;
  RectF slot = row_rect(row);
  g.set_clip(slot);
  // Clearing the slot to transparent removes the row's old look, so slots past the data end up
  // blank.
  g.clear(0);
  // paint_report_row may narrow slot to the columns' width, which the grid lines, focus cue and
  // presentation below then use.
  if (valid_index(row)) paint_row_cells(g, row, slot);
  g.reset_clip();
  // Lines under rows only: an empty slot stays empty.
  if (valid_index(row)) draw_grid_lines(g, slot);
  // The focus cue is drawn after the clip is reset so its border is not cut by the slot.
  draw_focus_cue(g, row, slot);
  if (present) present_row(slot);
}

// Column lines in the report view, the row's bottom line in every view but icons.
void Ex_ListView::draw_grid_lines(Graphics& g, const RectF& slot) const {
  const Argb line = to_argb(black, 51);
  if (view_ == 0 && (grid_lines_ & 2) != 0) {
    float x = 0;
    for (const ListColumn& column : columns_) {
      if (column.width <= 0) continue;
      x += float(column.width);
      draw_line(g, line, x - 1, slot.y, x - 1, slot.y + slot.height);
    }
  }
  if (view_ != 1 && (grid_lines_ & 1) != 0) {
    const float y = slot.y + slot.height - 1;
    draw_line(g, line, slot.x, y, slot.x + slot.width, y);
  }
}

// The row's strip of the control's bitmap: the background under it, then the row. The host
// shows it at the next flush, once for every row painted meanwhile.
void Ex_ListView::present_row(const RectF& slot) {
  // The slot is moved into the control's coordinates by the content origin.
  const RectF area{slot.x + content_rect_.x, slot.y + content_rect_.y, slot.width, slot.height};
  PaintContext context;
  if (!begin_paint(this, context, area, false) || context.graphics == nullptr || context.graphics->is_null()) return;
  Graphics& cg = *context.graphics;
  cg.set_clip(rows_clip_);
  // Drawing is limited to where the rows clip and this row's strip overlap.
  cg.set_clip(area, gfx::CombineMode::intersect);
  cg.clear(0);
  // The strip was cleared, so the background goes back under the row first.
  if (background_image_) cg.draw_image(*background_image_, 0, 0);
  // Only the part of the slot inside the rows image is copied: a slot at y -5, 20 high, gives
  // source y 0, height 15.
  const RectF source = inside(slot, rows_image_->width(), rows_image_->height());
  if (!source.empty()) {
    const float left = std::trunc(content_rect_.x + float(h_offset_));
    const float top = std::trunc(content_rect_.y);
    cg.draw_image(*rows_image_, RectF{left + source.x, top + source.y, source.width, source.height}, source);
  }
  cg.reset_clip();
  end_paint(this, context);
  // The painted strip reaches the screen at the next flush.
  present_pending_ = true;
  schedule_flush();
}

void Ex_ListView::paint_row_cells(Graphics& g, int row, RectF& slot) {
  // A row with no data keeps the blank slot paint_row cleared.
  if (!rows_.snapshot(row - 1, snapshot_)) return;
  Argb background = 0;
  Argb text = snapshot_.colour;
  if (snapshot_.state == row_state_value::hover) {
    // Colours of 0 mean unset: hover falls back to the host's background at alpha 51, selection to
    // alpha 102, and the text keeps the row's own colour.
    background = hover_background_ != 0 ? hover_background_ : host_colour_with(51);
    if (hover_text_colour_ != 0) text = hover_text_colour_;
  } else if (snapshot_.state == row_state_value::selected) {
    background = selected_background_ != 0 ? selected_background_ : host_colour_with(102);
    if (selected_text_colour_ != 0) text = selected_text_colour_;
  }
  if (view_ == 0) {
    paint_report_row(g, snapshot_, slot, background, text);
  } else {
    paint_item(g, snapshot_, slot, background, text);
  }
}

void Ex_ListView::paint_report_row(Graphics& g, const RowSnapshot& s, RectF& slot, Argb background, Argb text) {
  g.set_clip(slot);
  g.clear(background);
  const int picture_width = row_picture_size().width;
  float x = 0;
  // Stops at whichever of the columns or the row's cells runs out first.
  for (std::size_t c = 0; c < columns_.size() && c < s.cells.size(); ++c) {
    const int width = columns_[c].width;
    if (width <= 0) continue;
    // Each cell is inset 1 px and is 3 px narrower than its column, leaving room for the grid
    // line.
    RectF box{x + 1, slot.y + 1, float(width - 3), float(row_height_ - 2)};
    if (c == 0) {
      // Indent is counted in row picture widths: indent 2 with 16 px pictures shifts the first
      // column's content 32 px right and narrows it by as much.
      const float indent = float(s.indent) * float(picture_width);
      box.x += indent;
      box.width -= indent;
    }
    draw_cell(g, box, s.cells[c], s.icons[c], columns_[c].alignment, text);
    x += float(width);
  }
  // The slot is narrowed to the summed width of the drawn columns, so later drawing for this row
  // stops at the last column.
  slot.width = x;
}

void Ex_ListView::draw_cell(Graphics& g, const RectF& box, const std::string& text, int icon, int alignment,
                            Argb colour) {
  const Bitmap* picture = row_images_ != nullptr ? row_images_->picture(icon) : nullptr;
  // The picture's size enters the layout only when the icon index names a picture in the list.
  const gfx::Size size = picture != nullptr ? row_picture_size() : gfx::Size{};
  // Cells are single lines: only the line height is needed to place the text.
  const ImageTextLayout placed = layout_image_text(size, 4, box, PointF{0, line_height_}, 1, 0, 0);
  if (picture != nullptr) draw_image_natural(g, *picture, placed.image, false);
  if (text.empty()) return;
  string_format_.alignment = alignment_of(alignment);
  draw_text(g, placed.text, text, font_, colour, string_format_);
}

void Ex_ListView::paint_item(Graphics& g, const RowSnapshot& s, const RectF& slot, Argb background, Argb text) {
  RectF box = slot;
  // Icon view items are inset 1 px on every side; other views fill the whole slot.
  if (view_ == 1) box = RectF{slot.x + 1, slot.y + 1, slot.width - 2, slot.height - 2};
  g.set_clip(box);
  g.clear(background);
  // The caption is the first cell, or empty when the row has no cells.
  const std::string& caption = s.cells.empty() ? std::string() : s.cells[0];
  const Bitmap* picture = (row_images_ != nullptr && !s.icons.empty()) ? row_images_->picture(s.icons[0]) : nullptr;
  const gfx::Size size = picture != nullptr ? row_picture_size() : gfx::Size{};
  RectF measured;
  if (!caption.empty()) {
    const std::u16string wide = to_utf16(caption);
    // The caption is measured as UTF-16 over its whole length to size the text beside or below the
    // picture.
    measured = measure_range(g, wide, font_, string_format_, 0, static_cast<int>(wide.size()), box);
  }
  // View 2 offsets the text 2 px sideways; the other views put it 3 px down.
  const int dx = view_ == 2 ? 2 : 0;
  const int dy = view_ == 2 ? 0 : 3;
  ImageTextLayout placed =
      layout_image_text(size, item_layout_, box, PointF{measured.width, measured.height}, dx, dy, 2);
  if (picture != nullptr) draw_image_natural(g, *picture, placed.image, false);
  if (caption.empty()) return;
  string_format_.alignment = alignment_of(columns_.empty() ? 0 : columns_[0].alignment);
  // The text box is moved 2 px left and given the whole item width so its alignment spans the
  // item.
  placed.text.x -= 2;
  placed.text.width = box.width;
  draw_text(g, placed.text, caption, font_, text, string_format_);
}

void Ex_ListView::draw_focus_cue(Graphics& g, int row, const RectF& slot) {
  // Drawn only for the current row while this control has keyboard focus, and not again once
  // focus_cue_drawn_ is set.
  if (focus_cue_drawn_ || host() == nullptr || host()->keyboard_focus() != this || row != current_row_) return;
  if (rows_.state(row - 1) != row_state_value::selected) return;
  draw_border(g, slot, border::dashed);
  focus_cue_drawn_ = true;
}

// ---- Composition ----

void Ex_ListView::compose() {
  PaintContext context;
  if (!begin_paint(this, context, std::nullopt, false)) return;
  if (context.graphics != nullptr && !context.graphics->is_null()) {
    Graphics& g = *context.graphics;
    const RectF whole{0, 0, std::trunc(bounds().width), std::trunc(bounds().height)};
    g.reset_clip();
    g.clear(0);
    // The header image is drawn shifted by h_offset_ so it scrolls with the report columns,
    // clipped 1 px short on the right and bottom.
    if (no_header_ == 0 && header_image_ && !header_image_->is_null()) {
      const RectF header_clip{header_rect_.x, header_rect_.y, header_rect_.width - 1, header_rect_.height - 1};
      g.set_clip(header_clip);
      g.draw_image(*header_image_, header_rect_.x + float(h_offset_), header_rect_.y);
      g.set_clip(whole);
      // Exclusive-or with the whole control leaves everything but the header, so the background
      // drawn next does not cover it.
      g.set_clip(header_clip, gfx::CombineMode::exclusive_or);
    }
    if (background_image_) g.draw_image(*background_image_, 0, 0);
    g.set_clip(rows_clip_);
    // The rows image is shifted by h_offset_ and clipped to the rows clip, so the scroll bar strip
    // and the header stay clear of rows.
    if (rows_image_) g.draw_image(*rows_image_, content_rect_.x + float(h_offset_), content_rect_.y);
    g.reset_clip();
  }
  end_paint(this, context);
  // Shown by the flush, once for everything drawn until then.
  present_pending_ = true;
  schedule_flush();
}

// ---- Hit testing ----

bool Ex_ListView::hit_test_row(int x, int y, int& row, int* column) {
  const RectF b = bounds();
  // The point arrives in the parent's coordinates and is made relative to the control.
  float px = float(x) - b.x;
  float py = float(y) - b.y;
  if (!point_in_rect(rows_clip_, px, py)) return false;
  // From here the point is in rows image coordinates along y, matching row_rect, which already
  // includes v_offset_.
  px -= rows_clip_.x;
  py -= rows_clip_.y;
  int found = 0;
  // Only rows in the visible range are tested, first match winning.
  for (int r = first_visible_; r <= last_visible_; ++r) {
    if (valid_index(r) && point_in_rect(row_rect(r), px, py)) {
      found = r;
      break;
    }
  }
  if (found == 0) return false;
  row = found;
  if (column != nullptr) {
    *column = 1;
    if (view_ == 0) {
      // Undoes the sideways scroll: with h_offset_ -50 a point at 30 lies at 80, which falls in
      // the second of two columns 60 and 40 wide; a point exactly on a border counts for the left
      // column.
      const float shifted = px - float(h_offset_);
      float start = 0;
      for (std::size_t c = 0; c < columns_.size(); ++c) {
        const float width = float(columns_[c].width);
        if (shifted >= start && shifted <= start + width) {
          *column = static_cast<int>(c) + 1;
          break;
        }
        start += width;
      }
    }
  }
  return true;
}

}  // namespace dui
