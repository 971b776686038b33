/*
 * Computes MD5 digests with OpenSSL, for bytes in memory or for a file of the data directory. Both
 * ways open a context with Begin, feed it, and let Finish turn the result into hex text. The
 * context frees itself on every return path.
 */
#include "platform/device/md5.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/device/files.h"
#include "platform/engine/log.h"

namespace platform::md5 {
namespace {
struct ContextFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

// Null when no context can be made or OpenSSL refuses MD5; callers check this before feeding it.
Context Begin() {
  Context c(EVP_MD_CTX_new());
  if (c && EVP_DigestInit_ex(c.get(), EVP_md5(), nullptr) != 1) c.reset();
  return c;
}

// Ends the digest, so the context takes no more data afterwards. Each byte gives two digits, high
// half first: 0x3a becomes "3a". MD5's 16 bytes thus give 32 digits; a failure gives an empty
// string.
std::string Finish(EVP_MD_CTX* c) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(c, digest, &size) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}
}  // namespace

// Empty input has a digest of its own, so an empty result means failure.
std::string OfBytes(std::string_view bytes) {
  Context c = Begin();
  if (!c || EVP_DigestUpdate(c.get(), bytes.data(), bytes.size()) != 1) {
    log::Error("md5: digest unavailable");
    return {};
  }
  return Finish(c.get());
}

std::optional<std::string> OfFile(std::string_view path) {
  auto file = files::Resolve(path);
  if (!file) return std::nullopt;
  int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) log::Error("md5: cannot read " + file->string() + ": " + std::strerror(errno));
    return std::nullopt;
  }
  Context c = Begin();
  // Streamed, so asset files of any size need only this buffer.
  std::vector<unsigned char> buffer(1 << 20);
  bool ok = static_cast<bool>(c);
  while (ok) {
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    // 0 is the end of the file and the only good way out of the loop; a negative count is a read
    // error.
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = EVP_DigestUpdate(c.get(), buffer.data(), static_cast<size_t>(n)) == 1;
  }
  // Saved before close() can change it.
  int error = errno;
  ::close(fd);
  if (!ok) {
    log::Error("md5: cannot digest " + file->string() + ": " + std::strerror(error));
    return std::nullopt;
  }
  return Finish(c.get());
}

}  // namespace platform::md5
