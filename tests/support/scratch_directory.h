// A fresh, empty directory under the system's temporary directory, for one test.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace test_support {

// <temp>/<prefix>.<random>; "" when none could be made.
inline std::string make_scratch_directory(std::string_view prefix) {
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) return {};
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path dir = temp / (std::string(prefix) + "." + std::to_string(random() % 1000000000));
    if (std::filesystem::create_directory(dir, error)) return dir.string();
  }
  return {};
}

}  // namespace test_support
