#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The game's own pictures, drawn from a table: the resources' pictures (written by the build into
// a folder the resource lookup reads before resources/) and the icons of the sandbox world's
// bundles. Every picture is drawn the same way on every run.
namespace pictures {

struct Size {
  int width = 0, height = 0;
};

// Every resource picture the table draws, by resource path without ending ("misc/plus").
std::vector<std::string> ResourcePaths();
// Its drawn size; 0 × 0 for a path the table lacks.
Size ResourceSize(std::string_view path);
// PNG bytes of a resource picture; empty for a path the table lacks.
std::string DrawResource(std::string_view path);
// Writes every resource picture below `dir` as "<path>.png"; an error line per failure.
bool WriteResources(const std::filesystem::path& dir);

// A bundle's icon by its name: `bundle` is "icon" (avatar and emblem parts), "item", "mission" or
// "raid". Empty for a name it has no motif for. Cached for the process.
std::string DrawIcon(std::string_view bundle, std::string_view name);
Size IconSize(std::string_view bundle, std::string_view name);

// The icon bundles of a definitions text ("aBaseItem", "aBaseMission", "aBaseRaid", "aBaseIcon"):
// for each of "icon", "item", "mission" and "raid" its entries ("<name>.png", PNG bytes), and in
// `missing` the names that have no motif, which stay out of the bundle.
struct BundleImages {
  std::string bundle;
  std::vector<std::pair<std::string, std::string>> entries;
};
std::vector<BundleImages> IconBundles(std::string_view definitions, std::vector<std::string>* missing = nullptr);

}  // namespace pictures
