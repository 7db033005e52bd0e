/*
 * Finds how far a strip of pixels moved left by trying every shift from 0 to max_shift and
 * comparing after's pixel x with before's pixel x + shift over the strip's rows. Each shift is
 * scored by the mean colour difference, so larger shifts, which compare fewer columns, are not
 * favoured; the lowest mean wins, and a tie keeps the smaller shift.
 */
#include "screen_strip.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace test_support {

namespace {

int colour_difference(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  // Sums the absolute differences of the low three bytes, ignoring the top one: 0x102030 against
  // 0x0F2233 gives 1 + 2 + 3 = 6.
  for (int shift = 0; shift < 24; shift += 8) sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
  return sum;
}

}  // namespace

int leftward_shift(const platform::window::pixel_image& before, const platform::window::pixel_image& after,
                   StripRows strip, int max_shift) {
  const int width = std::min(before.width, after.width);
  const int bottom = std::min({strip.top + strip.height, before.height, after.height});
  int best_shift = 0;
  double best = std::numeric_limits<double>::max();
  for (int shift = 0; shift <= max_shift; ++shift) {
    double sum = 0;
    int count = 0;
    for (int y = std::max(strip.top, 0); y < bottom; ++y) {
      for (int x = 0; x + shift < width; ++x) {
        sum += colour_difference(after.at(x, y), before.at(x + shift, y));
        ++count;
      }
    }
    // A shift as wide as the images compares nothing, so it is never chosen; with no rows at all
    // the result is 0.
    if (count > 0 && sum / count < best) {
      best = sum / count;
      best_shift = shift;
    }
  }
  return best_shift;
}

}  // namespace test_support
