#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class HttpTransfer;
}

// One asset file listed by the game server ("aServerAsset"): a bundle kept in the data directory
// as "/<name>.asset" and fetched again only when that copy is missing or its digest differs.
class ServerAsset {
 public:
  ServerAsset(std::string name, std::string path, std::string md5, int32_t size)
      : m_Name(std::move(name)), m_Path(std::move(path)), m_MD5(std::move(md5)), m_Size(size) {}

  const std::string& GetName() const { return m_Name; }
  const std::string& GetMD5() const { return m_MD5; }
  int32_t GetSize() const { return m_Size; }

  // The download address: Server::HOST, the path and the name, joined as they are.
  std::string GetPath() const;
  // "/<name>.asset" in the data directory.
  std::string GetLocalPath() const;
  // The local copy exists and its digest equals the listed one, letter case ignored. An empty
  // listed digest never matches, so such a file is always fetched; neither does a name that is
  // no plain file name.
  bool ValidateLocal() const;
  // Stores the bytes of a successful transfer as the local copy, atomically; false with an error
  // line when they are not stored. Bytes that are not the listed file (another digest, or more
  // than the listed size) are never stored by one call.
  bool SaveLocal(const platform::HttpTransfer& transfer) const;
  enum class SaveResult { Saved, Refused, CannotStore };
  // SaveLocal for the download loop, telling a refused download from a data directory that takes
  // no file. Bytes that are not the listed file are refused once and their digest kept in
  // `refusedDigest`; the same bytes again mean a stale list, and are stored with a warning.
  SaveResult Save(const platform::HttpTransfer& transfer, std::string& refusedDigest) const;

  // The digest of a data-directory file as 32 lower-case hexadecimal digits; empty when the file
  // cannot be read.
  static std::string GetMD5HashFromFile(std::string_view path);
  // The local copy of a bundle: "/<name>.asset" in the data directory.
  static std::string LocalPathOf(std::string_view name);
  // Whether the server's name can become a file name: not empty, no "/", "\" or "..".
  static bool IsPlainName(std::string_view name);

  std::string m_Name;  // also the bundle's name ("base", "lang", "item", …)
  std::string m_Path;  // below the server's base address, put in front of the name
  std::string m_MD5;   // hexadecimal, any letter case
  int32_t m_Size;      // bytes
};
