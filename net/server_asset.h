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
  // listed digest never matches; neither does a name that is no plain file name.
  bool ValidateLocal() const;
  // Stores the bytes of a finished transfer as the local copy, atomically. Only a successful
  // transfer whose bytes have the listed digest and are no longer than the listed size (when
  // one is listed) is stored; anything else leaves the old copy and gives false with an error
  // line.
  bool SaveLocal(const platform::HttpTransfer& transfer) const;
  enum class SaveResult { Saved, Refused, CannotStore };
  // SaveLocal, telling a refused download from a data directory that takes no file.
  SaveResult Save(const platform::HttpTransfer& transfer) const;
  // The most bytes a download of this file may bring: its listed size when one is listed.
  size_t MaxDownloadBytes() const;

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
