#include "net/server_asset.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "net/server.h"
#include "platform/device/files.h"
#include "platform/device/http.h"
#include "platform/device/md5.h"
#include "state/json_read.h"

std::vector<ServerAsset> Server::m_ServerAssets;

namespace {
bool SameDigest(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}
}  // namespace

std::string ServerAsset::GetPath() const { return Server::HOST + m_Path + m_Name; }

std::string ServerAsset::GetLocalPath() const { return LocalPathOf(m_Name); }

std::string ServerAsset::LocalPathOf(std::string_view name) {
  // Appended piece by piece: GCC 12 warns falsely on "/" + name + ".asset" in optimised builds.
  std::string path;
  path.reserve(name.size() + 7);
  path.append("/").append(name).append(".asset");
  return path;
}

bool ServerAsset::IsPlainName(std::string_view name) {
  return !name.empty() && name.find_first_of("/\\") == std::string_view::npos &&
         name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string ServerAsset::GetMD5HashFromFile(std::string_view path) {
  return platform::md5::OfFile(path).value_or(std::string());
}

bool ServerAsset::ValidateLocal() const {
  if (m_MD5.empty() || !IsPlainName(m_Name)) return false;
  // A copy that cannot be read gives an empty digest, which never matches.
  return SameDigest(GetMD5HashFromFile(GetLocalPath()), m_MD5);
}

bool ServerAsset::SaveLocal(const platform::HttpTransfer& transfer) const {
  std::string refusedDigest;
  return Save(transfer, refusedDigest) == SaveResult::Saved;
}

ServerAsset::SaveResult ServerAsset::Save(const platform::HttpTransfer& transfer, std::string& refusedDigest) const {
  const std::string what = "ServerAsset.SaveLocal: " + m_Name + ": ";
  if (!IsPlainName(m_Name)) {
    Server::LogError(what + "no plain file name, nothing written");
    return SaveResult::Refused;
  }
  if (!transfer.Succeeded()) {
    Server::LogError(what + "the download failed (" + platform::HttpResultName(transfer.Result()) +
                     "), the local copy is kept");
    return SaveResult::Refused;
  }
  const std::string& bytes = transfer.Body();
  const std::string digest = platform::md5::OfBytes(bytes);
  std::string mismatch;
  if (m_Size > 0 && bytes.size() > static_cast<size_t>(m_Size)) {
    mismatch = std::to_string(bytes.size()) + " bytes, more than the listed " + std::to_string(m_Size);
  } else if (!m_MD5.empty() && !SameDigest(digest, m_MD5)) {
    mismatch = "not the listed digest";
  }
  if (!mismatch.empty()) {
    // A cut or altered download must not pass for the listed file; but the same bytes twice are
    // what the server has, and refusing them for good would hold the start for ever.
    if (digest != refusedDigest) {
      refusedDigest = digest;
      Server::LogError(what + "the downloaded bytes have " + mismatch + " (digest " + digest + ", listed " +
                       (m_MD5.empty() ? std::string("none") : m_MD5) + "), the local copy is kept");
      return SaveResult::Refused;
    }
    Server::LogWarning(what + "the same bytes came twice with " + mismatch + " (digest " + digest + ", listed " +
                       (m_MD5.empty() ? std::string("none") : m_MD5) + "); stored as the server sends them");
  }
  refusedDigest.clear();
  if (!platform::files::Write(GetLocalPath(), bytes)) {
    Server::LogError(what + "cannot write " + GetLocalPath());
    return SaveResult::CannotStore;
  }
  return SaveResult::Saved;
}

void Server::ParseServerAssetArray(const platform::JsonValue& list) {
  m_ServerAssets.clear();
  for (const auto& entry : list.Items()) {
    ServerAsset asset(JsonRead::Text(entry["name"]), JsonRead::Text(entry["path"]), JsonRead::Text(entry["md5"]),
                      JsonRead::Int(entry["size"]));
    if (!ServerAsset::IsPlainName(asset.m_Name)) {
      LogError("Server.ParseServerAssetArray: skipped the asset \"" + asset.m_Name + "\", no plain file name");
      continue;
    }
    // Valid copies are not fetched again (one listed without a digest never is valid); nothing
    // is ever deleted.
    if (!asset.ValidateLocal()) m_ServerAssets.push_back(std::move(asset));
  }
}
