/*
 * Decodes and encodes images with GDI+. Decoded wraps the bytes in a memory stream and a GDI+
 * bitmap. decode_bitmap, image_size and AnimatedImage::decode each build one and check acceptable
 * before reading any pixels. Animation frames are selected in turn along the time dimension and
 * copied out as premultiplied 32-bit pixels until a byte cap is reached, and GIF delays come from
 * the frame-delay property. encode_png saves into a memory stream and reads it back, and save_png
 * writes those bytes to a UTF-8 path.
 */
#include "gdiplus_win32.h"

#include <shlwapi.h>

#include <cstring>

namespace platform::gfx {
namespace {

// {557CF406-1A04-11D3-9A73-0000F81EF32E}: GDI+'s PNG encoder.
const CLSID kPngEncoder = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
// {6AEDBD6D-3FB5-418A-83A6-7F45229DC872}: the frames of an animation.
const GUID kFrameDimensionTime = {0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};
constexpr PROPID kFrameDelayTag = 0x5100;
// Frames of one animation stop being decoded beyond this many bytes of pixels.
constexpr long long kMaxAnimationBytes = 256LL << 20;

// A GDI+ image read from the bytes (which it may read again while it lives).
struct Decoded {
  IStream* stream = nullptr;
  Gdiplus::GpBitmap* image = nullptr;
  int width = 0, height = 0;

  explicit Decoded(std::string_view bytes) {
    // Empty input, input longer than 0x7FFFFFFF bytes, or an unready GDI+ leaves image null, and
    // acceptable then fails.
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF || !gdiplus_ready()) return;
    stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), UINT(bytes.size()));
    if (!stream || gp::GdipCreateBitmapFromStream(stream, &image) != Gdiplus::Ok) {
      // Any partial result is dropped so that the destructor disposes only a fully created image.
      // A created stream is still released.
      image = nullptr;
      return;
    }
    UINT w = 0, h = 0;
    gp::GdipGetImageWidth(image, &w);
    gp::GdipGetImageHeight(image, &h);
    // Clamping before the int conversion keeps huge sizes from turning negative. acceptable then
    // refuses them against max_side.
    width = int(std::min<UINT>(w, 1u << 30));
    height = int(std::min<UINT>(h, 1u << 30));
  }
  ~Decoded() {
    if (image) gp::GdipDisposeImage(image);
    if (stream) stream->Release();
  }
  // The announced size is within bounds (refuses absurd headers before allocating).
  bool acceptable() const {
    return image && width >= 1 && height >= 1 && width <= Bitmap::max_side && height <= Bitmap::max_side;
  }
  // The active frame's pixels, premultiplied; null when they cannot be decoded.
  Bitmap pixels() const {
    Bitmap result(width, height);
    if (result.is_null()) return result;
    Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data{};
    // Locking converts the active frame to premultiplied 32-bit ARGB, whatever its stored format.
    if (gp::GdipBitmapLockBits(image, &all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
      return Bitmap();
    MutablePixelView target = result.mutable_pixels();
    // Rows are copied one at a time because the GDI+ stride can differ from the target's row
    // length. The stride is signed, so bottom-up data also works.
    for (int y = 0; y < height; ++y)
      std::memcpy(target.row(y), static_cast<const std::uint8_t*>(data.Scan0) + std::ptrdiff_t(y) * data.Stride,
                  size_t(width) * 4);
    gp::GdipBitmapUnlockBits(image, &data);
    return result;
  }
};

// Delays of the frames in hundredths of a second, as the GIF stores them.
std::vector<int> delays_of(Gdiplus::GpBitmap* image, size_t frames) {
  std::vector<int> delays;
  UINT size = 0;
  if (gp::GdipGetPropertyItemSize(image, kFrameDelayTag, &size) != Gdiplus::Ok || size < sizeof(Gdiplus::PropertyItem))
    return delays;
  std::vector<std::uint8_t> buffer(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
  if (gp::GdipGetPropertyItem(image, kFrameDelayTag, size, item) != Gdiplus::Ok || !item->value) return delays;
  // Each delay is a 32-bit value. Only as many as there are frames are read, and frames without a
  // stored delay get 0 through resize. For example, 3 frames with 2 stored delays give {d0, d1,
  // 0}.
  size_t stored = std::min<size_t>(item->length / 4, frames);
  for (size_t i = 0; i < stored; ++i) {
    std::uint32_t delay;
    std::memcpy(&delay, static_cast<const std::uint8_t*>(item->value) + i * 4, 4);
    // Clamping keeps the conversion to int non-negative.
    delays.push_back(int(std::min<std::uint32_t>(delay, 0x7FFFFFFF)));
  }
  delays.resize(frames, 0);
  return delays;
}

// Checks the three-letter signature at the start, with at least six bytes present.
bool is_gif(std::string_view bytes) { return bytes.size() >= 6 && bytes.substr(0, 3) == "GIF"; }

}  // namespace

Bitmap decode_bitmap(std::string_view bytes) {
  Decoded d(bytes);
  return d.acceptable() ? d.pixels() : Bitmap();
}

Size image_size(std::string_view bytes) {
  Decoded d(bytes);
  return d.acceptable() ? Size{d.width, d.height} : Size{};
}

AnimatedImage AnimatedImage::decode(std::string_view bytes) {
  AnimatedImage result;
  Decoded d(bytes);
  if (!d.acceptable()) return result;
  UINT count = 1;
  // A failed query or a zero count is treated as one frame, which is how still images decode.
  if (gp::GdipImageGetFrameCount(d.image, &kFrameDimensionTime, &count) != Gdiplus::Ok || count == 0) count = 1;
  long long decoded_bytes = 0;
  // The cap is tested before each frame, so the last frame decoded can take the total past it.
  for (UINT i = 0; i < count && decoded_bytes < kMaxAnimationBytes; ++i) {
    if (count > 1 && gp::GdipImageSelectActiveFrame(d.image, &kFrameDimensionTime, i) != Gdiplus::Ok) break;
    Bitmap frame = d.pixels();
    // Decoding stops at the first frame that fails, and the frames before it are kept.
    if (frame.is_null()) break;
    decoded_bytes += (long long)frame.width() * frame.height() * 4;
    result.frames_.push_back(std::move(frame));
  }
  if (!result.frames_.empty() && is_gif(bytes)) result.delays_ = delays_of(d.image, result.frames_.size());
  return result;
}

// ----- encoding ------------------------------------------------------------------------------

std::string Bitmap::encode_png() const {
  if (!impl_ || !impl_->bitmap()) return {};
  IStream* stream = SHCreateMemStream(nullptr, 0);
  if (!stream) return {};
  std::string bytes;
  if (gp::GdipSaveImageToStream(impl_->bitmap(), stream, &kPngEncoder, nullptr) == Gdiplus::Ok) {
    STATSTG stat{};
    LARGE_INTEGER start{};
    // Saving leaves the stream at its end, so it is rewound before reading. Sizes of 0x7FFFFFFF
    // bytes or more are not read.
    if (stream->Stat(&stat, STATFLAG_NONAME) == S_OK && stat.cbSize.QuadPart < 0x7FFFFFFF &&
        stream->Seek(start, STREAM_SEEK_SET, nullptr) == S_OK) {
      bytes.resize(size_t(stat.cbSize.QuadPart));
      ULONG read = 0;
      // A short or failed read empties the result, so an empty string always means failure.
      if (stream->Read(bytes.data(), ULONG(bytes.size()), &read) != S_OK || read != bytes.size()) bytes.clear();
    }
  }
  stream->Release();
  return bytes;
}

bool Bitmap::save_png(const std::string& path) const {
  std::string bytes = encode_png();
  if (bytes.empty()) return false;
  // The first call measures the UTF-16 length and the second fills the buffer. An empty path
  // measures 0 and fails.
  int length = MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), nullptr, 0);
  if (length <= 0) return false;
  std::wstring wide(size_t(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), wide.data(), length);
  // An existing file is overwritten and is not shared while it is written.
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // Success requires every byte to be written.
  bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

}  // namespace platform::gfx
