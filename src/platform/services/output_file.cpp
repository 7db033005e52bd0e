// The parts of an output file that are the same on every system: ownership of the descriptor
// and writing through it.
#include "platform/services.h"

#include "write_all.h"

namespace platform::services {

OutputFile::~OutputFile() { close(); }

OutputFile::OutputFile(OutputFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool OutputFile::write(std::string_view bytes) { return fd_ >= 0 && detail::write_all(fd_, bytes); }

}  // namespace platform::services
