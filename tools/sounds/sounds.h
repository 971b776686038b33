#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The game's own sounds, synthesised from a table: the interface sounds, the dungeon's and the
// music theme (written by the build into a folder the resource lookup reads before resources/).
// Mono, 16-bit, kRate samples a second; every sound comes out the same on every run.
namespace sounds {

inline constexpr int kRate = 44100;

// Every sound of the table, by resource path without ending ("sfx/Default_Click").
std::vector<std::string> ResourcePaths();
// Its samples; empty for a path the table lacks.
std::vector<int16_t> Render(std::string_view path);
// A RIFF WAVE file of mono 16-bit samples at kRate.
std::string Wav(const std::vector<int16_t>& samples);
// Writes every sound below `dir` as "<path>.wav"; an error line per failure.
bool WriteResources(const std::filesystem::path& dir);

}  // namespace sounds
