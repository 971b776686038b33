// The screen gallery: draws every scene and panel at each phone shape into
// <out>/<shape>/<scene>/<panel>.png (the played staging's into <out>/played/...) with an
// index.html, checks each drawn screen and prints the faults the exceptions file does not excuse.
//   varnhold_gallery [--out DIR] [--only [played:]SCENE/PANEL] [--staging new|played] [--write-exceptions]
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "tools/screen_gallery/gallery.h"

namespace {

// One staged screen's outcome over all the shapes: it holds a pointer into the gallery's own list
// of screens, so that list has to outlive it. `reason` has text to print when `opened` is false.
// Equal findings from several shapes share one entry in `findings`, which lists the names of those
// shapes.
struct Result {
  const gallery::Screen* screen;
  gallery::Staging staging;
  bool opened;
  std::string reason;
  // A finding with the shapes it showed at.
  std::vector<std::pair<gallery::Finding, std::vector<std::string>>> findings;
  std::string Id() const { return gallery::StagedId(*screen, staging); }
};

// Works character by character, so an ampersand it has just written is not escaped a second time:
// "a<b&c" becomes "a&lt;b&amp;c". Quotes are replaced too, because the result also goes into href
// and src attributes.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// Fills one table cell. A screen that did not open shows its reason and still lists its findings,
// because it was drawn all the same; the line about passing needs both an opened screen and no
// finding.
void WriteChecks(std::ofstream& html, const Result& r, const std::vector<gallery::Exception>& exceptions) {
  if (!r.opened) html << "<p class=\"bad\">" << Escape(r.reason) << "</p>";
  if (r.findings.empty() && r.opened) html << "<p class=\"ok\">every check passes</p>";
  for (const auto& [f, shapes] : r.findings) {
    const gallery::Exception* known = gallery::Excusing(exceptions, r.Id(), f);
    html << "<p class=\"" << (known ? "known" : "bad") << "\">" << Escape(f.check) << ": " << Escape(f.subject) << ": "
         << Escape(f.detail);
    // The shapes are named only when the finding did not show at all of them: one seen at two of
    // the three ends in " (9x16, 3x4)", one seen at all three has no list.
    if (shapes.size() < std::size(gallery::kShapes)) {
      html << " (";
      for (size_t i = 0; i < shapes.size(); ++i) html << (i ? ", " : "") << shapes[i];
      html << ")";
    }
    if (known) html << " <i>known: " << Escape(known->reason) << "</i>";
    html << "</p>";
  }
}

// A row per screen, its stagings side by side: the pictures at every shape, then the checks.
void WriteIndex(const std::filesystem::path& out, const std::vector<Result>& results,
                const std::vector<gallery::Exception>& exceptions) {
  std::ofstream html(out / "index.html", std::ios::trunc);
  html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Varnhold screens</title><style>"
          "body{font-family:sans-serif;background:#222;color:#eee}td{vertical-align:top;padding:6px}"
          "img{height:320px;border:1px solid #555}.bad{color:#f88}.ok{color:#8c8}.known{color:#cc8}"
          "</style></head><body>\n<h1>Varnhold screens</h1>\n<table>\n<tr><th>screen</th>";
  for (const gallery::Staging staging : gallery::kStagings)
    for (const gallery::Shape& shape : gallery::kShapes) html << "<th>" << gallery::NameOf(staging) << " " << shape.name << "</th>";
  for (const gallery::Staging staging : gallery::kStagings) html << "<th>checks, " << gallery::NameOf(staging) << "</th>";
  html << "</tr>\n";
  // The results hold a screen once per staging, so the rows are built from the distinct screens,
  // in the order they first ran. A screen that exists only in the played staging therefore comes
  // after those of the new player.
  std::vector<const gallery::Screen*> screens;
  for (const Result& r : results)
    if (std::find(screens.begin(), screens.end(), r.screen) == screens.end()) screens.push_back(r.screen);
  const auto find = [&results](const gallery::Screen* screen, gallery::Staging staging) -> const Result* {
    for (const Result& r : results)
      if (r.screen == screen && r.staging == staging) return &r;
    return nullptr;
  };
  for (const gallery::Screen* screen : screens) {
    html << "<tr><td>" << Escape(screen->Id()) << "</td>";
    for (const gallery::Staging staging : gallery::kStagings) {
      // A result is enough for a picture link, opened or not, since each run screen is drawn at
      // every shape. Cells of a staging that did not run stay empty but are still written, which
      // keeps the columns aligned.
      const bool shot = find(screen, staging) != nullptr;
      for (const gallery::Shape& shape : gallery::kShapes) {
        // This path is relative to the output directory, where index.html lies as well, so the
        // links still work when the whole directory is moved.
        const std::string file = gallery::PictureOf(*screen, staging, shape).generic_string();
        html << "<td>";
        if (shot) html << "<a href=\"" << Escape(file) << "\"><img src=\"" << Escape(file) << "\" loading=\"lazy\"></a>";
        html << "</td>";
      }
    }
    for (const gallery::Staging staging : gallery::kStagings) {
      html << "<td>";
      if (const Result* r = find(screen, staging)) WriteChecks(html, *r, exceptions);
      html << "</td>";
    }
    html << "</tr>\n";
  }
  html << "</table></body></html>\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out = std::filesystem::path(VARNHOLD_SOURCE_DIR) / "build" / "gallery";
  std::string only;
  std::optional<gallery::Staging> onlyStaging;
  bool rewrite = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that takes a value matches only when another argument follows, so a trailing
    // "--out" falls through to the usage text and exit code 2.
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (arg == "--staging" && i + 1 < argc && (argv[i + 1] == std::string("new") || argv[i + 1] == std::string("played"))) {
      onlyStaging = argv[++i] == std::string("played") ? gallery::Staging::Played : gallery::Staging::NewPlayer;
    } else if (arg == "--write-exceptions") {
      rewrite = true;
    } else {
      std::cerr << "usage: varnhold_gallery [--out DIR] [--only [played:]SCENE/PANEL] [--staging new|played] [--write-exceptions]\n";
      return 2;
    }
  }
  // A mistyped screen is refused here, before any stage is built and before the index or the
  // exceptions file is touched.
  if (!only.empty() && !gallery::FindStaged(only).first) {
    std::cerr << "gallery: no screen " << only << "\n";
    return 2;
  }
  const std::filesystem::path exceptionsFile = gallery::ExceptionsFile(VARNHOLD_SOURCE_DIR);
  const std::vector<gallery::Exception> exceptions = gallery::ReadExceptions(exceptionsFile);

  // Whether a staged screen is part of this run, and a run selected by staging only keeps the
  // other staging's entries when the file is rewritten.
  const auto selected = [&](const std::string& id, gallery::Staging staging) {
    // Both filters have to agree. `only` is compared with the whole staged id, so "Main/NewsPanel"
    // selects the new player's screen alone and "played:Main/NewsPanel" the played one.
    return (only.empty() || id == only) && (!onlyStaging || staging == *onlyStaging);
  };
  std::vector<Result> results;
  for (const gallery::Staging staging : gallery::kStagings) {
    const auto staged = gallery::StagedScreens();
    // Building a stage is costly, the played one with its server and login above all, so a staging
    // without a selected screen is passed over before that.
    if (std::none_of(staged.begin(), staged.end(),
                     [&](const auto& s) { return s.second == staging && selected(gallery::StagedId(*s.first, staging), staging); }))
      continue;
    // One stage serves all the screens of its staging and is gone before the next staging's is
    // built, as it lives in the loop's body.
    gallery::Stage stage(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources", staging);
    for (const auto& [screen, screenStaging] : staged) {
      if (screenStaging != staging || !selected(gallery::StagedId(*screen, staging), staging)) continue;
      Result r{screen, staging, false, {}, {}};
      platform::LogCapture quiet;  // the screens' own lines are not the gallery's
      r.opened = stage.Open(*screen, &r.reason);
      for (const gallery::Shape& shape : gallery::kShapes) {
        for (const gallery::Finding& f : stage.Shoot(*screen, shape, out / gallery::PictureOf(*screen, staging, shape))) {
          // Findings are merged across shapes only when they are equal. A detail with measured
          // numbers in it can differ from shape to shape, and then each variant keeps an entry of
          // its own.
          auto it = std::find_if(r.findings.begin(), r.findings.end(), [&](const auto& e) { return e.first == f; });
          if (it == r.findings.end()) it = r.findings.insert(r.findings.end(), {f, {}});
          it->second.push_back(shape.name);
        }
      }
      results.push_back(std::move(r));
    }
  }
  WriteIndex(out, results, exceptions);

  // The counts are of merged findings: one that shows at three shapes counts once.
  std::map<std::string, int> byCheck, unexcusedByCheck;
  int passing = 0, unexcused = 0;
  std::set<std::string> usedExceptions;
  std::vector<gallery::Exception> fresh;
  for (const Result& r : results) {
    const std::string id = r.Id();
    // Stricter than the exit code: a screen whose findings are all excused is still not counted as
    // passing.
    bool clean = r.opened;
    if (!r.opened) {
      std::cout << id << ": " << r.reason << "\n";
      ++unexcused;
    }
    for (const auto& [f, shapes] : r.findings) {
      ++byCheck[f.check];
      clean = false;
      const gallery::Exception* known = gallery::Excusing(exceptions, id, f);
      if (known) {
        // The key is made from the exception's own fields, not the finding's, so an entry with "*"
        // is marked as used under "*". The count of stale entries below builds the same key.
        usedExceptions.insert(known->screen + "|" + known->check + "|" + known->subject);
      } else {
        ++unexcused;
        ++unexcusedByCheck[f.check];
        if (!rewrite) std::cout << id << ": " << f.check << ": " << f.subject << ": " << f.detail << "\n";
      }
      // The rewritten file gets one entry per screen, check and subject, however many details were
      // found. A finding excused by a "*" entry keeps the "*" and its reason: three subjects under
      // one such entry give one line again, not three.
      const bool listed = std::any_of(fresh.begin(), fresh.end(), [&](const gallery::Exception& e) {
        return e.screen == id && e.check == f.check && e.subject == (known && known->subject == "*" ? "*" : f.subject);
      });
      if (!listed) fresh.push_back({id, f.check, known && known->subject == "*" ? "*" : f.subject, known ? known->reason : gallery::DefaultReason(f.check)});
    }
    if (clean) ++passing;
  }
  std::cout << results.size() << " screens at " << std::size(gallery::kShapes) << " shapes, " << passing
            << " pass every check; findings by check:";
  for (const auto& [check, n] : byCheck) std::cout << " " << check << " " << n;
  std::cout << "\n" << unexcused << " not excused";
  for (const auto& [check, n] : unexcusedByCheck) std::cout << " (" << check << " " << n << ")";
  std::cout << "; pictures in " << out.string() << "/index.html\n";

  // What a staged id in the exceptions file belongs to, to tell the entries this run replaces.
  const auto ranHere = [&](const std::string& id) {
    // An id that names no screen any more belongs to a full run only. A run narrowed by --only or
    // --staging leaves such an entry alone, and a full one counts it as stale or drops it.
    const auto [screen, staging] = gallery::FindStaged(id);
    return screen ? selected(id, staging) : only.empty() && !onlyStaging;
  };
  if (rewrite) {
    // Only the entries of what ran are replaced.
    for (const gallery::Exception& e : exceptions)
      if (!ranHere(e.screen)) fresh.push_back(e);
    // A stable sort groups the entries by screen and keeps, within one screen, the order in which
    // they were collected.
    std::stable_sort(fresh.begin(), fresh.end(), [](const auto& a, const auto& b) { return a.screen < b.screen; });
    if (!gallery::WriteExceptions(exceptionsFile, fresh)) {
      std::cerr << "gallery: cannot write " << exceptionsFile << "\n";
      return 1;
    }
    std::cout << "wrote " << fresh.size() << " exceptions to " << exceptionsFile.string() << "\n";
    return 0;
  }
  size_t stale = 0;
  for (const gallery::Exception& e : exceptions)
    if (ranHere(e.screen) && !usedExceptions.count(e.screen + "|" + e.check + "|" + e.subject)) ++stale;
  if (stale) std::cout << stale << " exceptions no longer apply: --write-exceptions drops them\n";
  // Stale exceptions are only reported. What makes the run fail is a finding without an excuse or
  // a screen that did not open.
  return unexcused ? 1 : 0;
}
