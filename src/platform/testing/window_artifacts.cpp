// Saving what windows show as PNG files for a person to look at, on either backend.
#include "platform/gfx.h"
#include "platform/testing.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform::testing {
namespace {

namespace fs = std::filesystem;

// Building the path from a u8string makes the bytes read as UTF-8 rather than in the native narrow
// encoding.
fs::path utf8_path(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string utf8_of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// $QUENBO_TEST_ARTIFACTS, else quenbo-test-artifacts under the temporary directory.
fs::path artifact_directory() {
  // An empty value counts as unset. When the temporary directory cannot be found, the folder goes
  // under the current directory.
  const char* env = std::getenv("QUENBO_TEST_ARTIFACTS");
  if (env != nullptr && *env != '\0') return utf8_path(env);
  std::error_code error;
  const fs::path temp = fs::temp_directory_path(error);
  return (error ? fs::path(".") : temp) / "quenbo-test-artifacts";
}

}  // namespace

bool save_png(const platform::window::pixel_image& image, const std::string& path) {
  // An empty image fails before any bitmap is made. Rows are packed, so the stride is width * 4
  // bytes, and a 100-pixel row is 400 bytes.
  if (image.width <= 0 || image.height <= 0) return false;
  const platform::gfx::PixelView view{image.pixels.data(), image.width, image.height, image.width * 4};
  const platform::gfx::Bitmap bitmap = platform::gfx::Bitmap::from_premultiplied(view);
  return !bitmap.is_null() && bitmap.save_png(path);
}

std::string save_window_png(handle window, std::string_view name) {
  const fs::path dir = artifact_directory();
  std::error_code error;
  fs::create_directories(dir, error);
  // The result of creating the directory is not checked; only whether it exists afterwards
  // decides, and an empty string means nothing was saved.
  if (!fs::is_directory(dir, error)) return {};
  const std::string path = utf8_of(dir / utf8_path(std::string(name) + ".png"));
  return save_png(grab(window), path) ? path : std::string();
}

}  // namespace platform::testing
