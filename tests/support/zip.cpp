/*
 * Writes test archives with libzip, throwing when the file cannot be created, an entry cannot be
 * added or the final write fails.
 */
#include "tests/support/zip.h"

#include <zip.h>

#include <stdexcept>

namespace test_support {

void MakeZip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) throw std::runtime_error("cannot create " + file.string());
  for (const auto& [name, bytes] : entries) {
    // The entries' strings outlive zip_close, which reads them.
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) throw std::runtime_error("cannot add " + name);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
  }
  // libzip deflates and writes the entries here, so a full disk shows up at this call and not
  // while adding.
  if (zip_close(zip) != 0) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace test_support
