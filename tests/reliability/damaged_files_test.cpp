// Every file the app reads, damaged in each of the ways a phone's storage or a bad update can damage
// it: the app starts, says in the console which file it could not use, opens every screen, and
// overwrites no good file.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<std::string> contentFiles() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(MORAVIQUE_SOURCE_DIR) / "resources" / "data"))
    if (e.path().extension() == ".json") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The content damages: each is a JSON rewrite of the good file, or a change to the file itself.
json mapValues(const json& j, const std::function<json(const json&)>& leaf) {
  if (j.is_array()) {
    json out = json::array();
    for (const auto& e : j) out.push_back(mapValues(e, leaf));
    return out;
  }
  if (j.is_object()) {
    json out = json::object();
    for (const auto& [k, v] : j.items()) out[k] = mapValues(v, leaf);
    return out;
  }
  return leaf(j);
}

json shortBlocks(const json& j) {
  if (j.is_array()) {
    json out = json::array();
    for (std::size_t i = 0; i < j.size() / 2; ++i) out.push_back(shortBlocks(j[i]));
    return out;
  }
  if (j.is_object()) {
    json out = json::object();
    int k = 0;
    for (const auto& [key, v] : j.items())
      if (k++ % 2 == 0) out[key] = shortBlocks(v);
    return out;
  }
  return j;
}

// Text of the damaged content; nothing: the file is removed.
std::optional<std::string> damageContent(const std::string& kind, const std::string& good) {
  json j = json::parse(good);
  if (kind == "missing") return std::nullopt;
  if (kind == "empty") return "";
  if (kind == "truncated") return good.substr(0, good.size() / 2);
  if (kind == "notArray") return R"({"not": "an array"})";
  if (kind == "shortBlocks") return shortBlocks(j).dump();
  if (kind == "wrongTypes")
    return mapValues(j, [](const json& v) -> json {
             if (v.is_string()) return 7;
             if (v.is_number()) return "seven";
             return json::array({v});
           }).dump();
  if (kind == "nonFinite") {
    // JSON has no infinities; 1e999 is how a file comes to hold one.
    std::string t = mapValues(j, [](const json& v) -> json { return v.is_number() ? json("@inf@") : v; }).dump();
    for (std::size_t at; (at = t.find("\"@inf@\"")) != std::string::npos;) t.replace(at, 7, "-1e999");
    return t;
  }
  if (kind == "negative")
    return mapValues(j, [](const json& v) -> json { return v.is_number() ? json(-123456789.5) : v; }).dump();
  if (kind == "hugeTexts")
    return mapValues(j, [](const json& v) -> json {
             return v.is_string() ? json(std::string(20000, 'W') + " " + v.get<std::string>()) : v;
           }).dump();
  ADD_FAILURE() << "no damage " << kind;
  return good;
}

const char* const kContentDamages[] = {"missing",   "empty",      "truncated", "notArray", "shortBlocks",
                                       "wrongTypes", "nonFinite", "negative",  "hugeTexts"};

class DamagedFiles : public testsupport::RunFixture {
 protected:
  // A resources folder of links to the built one, with a data folder of copies this test may damage.
  fs::path resourcesCopy() {
    fs::path res = folder() / "resources";
    fs::create_directories(res / "data");
    for (const auto& e : fs::directory_iterator(MORAVIQUE_RESOURCES_DIR))
      if (e.path().filename() != "data") fs::create_symlink(e.path(), res / e.path().filename());
    for (const auto& e : fs::directory_iterator(fs::path(MORAVIQUE_RESOURCES_DIR) / "data"))
      fs::copy_file(e.path(), res / "data" / e.path().filename());
    return res;
  }

  // Opens every registered screen, and from each, everything one tap leads to (a screen reached
  // only through another, as a weapon class through its list, is opened as the user opens it).
  // Each must become the shown one: some move on by themselves (the splash), so for a frame.
  void everyScreen() {
    std::set<std::string> shown;
    rt().loop.onFrame = [this, &shown](const engine::FrameEvent&) { shown.insert(currentScene()); };
    auto open = [&](const std::string& name) {
      engine::GotoOptions options;
      options.params["i"] = 1;
      shown.clear();
      rt().scenes.gotoScene(name, options);
      advance(600);
      EXPECT_TRUE(shown.count(name) || rt().scenes.find(name)) << name << " did not open";
    };
    for (const auto& name : rt().scenes.registeredNames()) {
      open(name);
      std::vector<std::string> labels;
      std::function<void(const engine::DisplayObject&)> walk = [&](const engine::DisplayObject& o) {
        if (!o.isVisible || o.alpha <= 0 || labels.size() >= 24) return;
        std::string label = o.name;
        if (label.empty() && o.kind() == engine::Kind::Text) label = static_cast<const engine::Text&>(o).text();
        if (!label.empty() && std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
        if (o.kind() == engine::Kind::Group)
          for (const auto& child : static_cast<const engine::Group&>(o).children()) walk(*child);
      };
      walk(rt().stage.root());
      for (const auto& label : labels) {
        if (currentScene() != name) open(name);
        // What lies below a scroll area's edge is scrolled into view first.
        for (int scroll = 0; scroll < 4 && !tap(label); ++scroll) {
          drag(160, 420, 160, 120);
          advance(600);
        }
        advance(700);
        if (rt().alerts.openCount() > 0) answerAlert(1);
      }
      drag(160, 400, 160, 100);
      advance(300);
    }
    rt().loop.onFrame = nullptr;
  }

  // What the app said about a file beyond finding it.
  std::vector<std::string> linesAbout(const std::string& file) const {
    std::vector<std::string> found;
    for (const auto& l : console())
      if (l.find(file) != std::string::npos && l.rfind("File found: ", 0) != 0) found.push_back(l);
    return found;
  }

};

// ---- Content files, each damaged in each way, in a copy of the resources folder.

using ContentCase = std::tuple<std::string, std::string>;  // file, damage
class DamagedContent : public DamagedFiles, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(DamagedContent, SaysWhichFileAndEveryScreenOpens) {
  auto [file, damage] = GetParam();
  fs::path res = resourcesCopy();
  const fs::path target = res / "data" / file;

  const std::string good = slurp(target);
  auto text = damageContent(damage, good);
  // A damage that leaves the content as it was (negative numbers in a file of texts) is no damage:
  // the run must still work, and there is nothing to say.
  const json parsed = text ? json::parse(*text, nullptr, false) : json();
  // (A value that did not parse compares unequal to nothing, so it is asked for first.)
  const bool changed = !text || parsed.is_discarded() || parsed != json::parse(good);
  if (text)
    spit(target, *text);
  else
    fs::remove(target);
  std::map<std::string, std::string> before;
  for (const auto& e : fs::directory_iterator(res / "data")) before[e.path().filename().string()] = slurp(e.path());

  // In Portuguese, whose blocks come last in every file: a short file falls short there.
  launch({.language = "pt", .resources = res.string()});
  advance(3000);
  everyScreen();
  auto said = linesAbout(file);
  std::cout << "damaged " << file << " " << damage << ": "
            << (changed ? std::to_string(said.size()) + " console lines" : "the content is unchanged")
            << (said.empty() ? "" : ", first: " + said[0]) << std::endl;
  if (changed) {
    EXPECT_FALSE(said.empty()) << "no console line says what is wrong with " << file << ":\n" << consoleText();
  }
  stop();

  for (const auto& [name, content] : before) EXPECT_EQ(slurp(res / "data" / name), content) << name << " was changed";
}

// The control: with every file whole, the app says nothing about any of them, in each language.
TEST_F(DamagedFiles, WholeFilesGiveNoComplaint) {
  for (const char* language : {"en", "es", "pt"}) {
    SCOPED_TRACE(language);
    launch({.language = language, .resources = resourcesCopy().string()});
    advance(3000);
    everyScreen();
    for (const auto& file : contentFiles()) EXPECT_EQ(linesAbout(file), std::vector<std::string>{}) << file;
    stop();
    fs::remove_all(folder() / "resources");  // links and copies only
    fs::remove(documentsDir() / "settings.json");   // so the next run stores its own language
  }
}

std::vector<ContentCase> contentCases() {
  std::vector<ContentCase> cases;
  for (const auto& f : contentFiles())
    for (const char* d : kContentDamages) cases.emplace_back(f, d);
  return cases;
}

std::string contentName(const ::testing::TestParamInfo<ContentCase>& p) {
  std::string n = std::get<0>(p.param) + "_" + std::get<1>(p.param);
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(EveryContentFile, DamagedContent, ::testing::ValuesIn(contentCases()),
                         contentName);

// ---- The settings file and the preference store.

struct StoredCase {
  const char* name;
  // Puts the damaged file (or what stands in its place) at `path`; `outside` is a good file elsewhere.
  std::function<void(const fs::path& path, const fs::path& outside)> make;
  bool regular = true;    // a regular file whose bytes must be kept (in place or aside)
  bool complaint = true;  // the app must say in the console that the file is unusable
};

std::string deep(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

std::vector<StoredCase> storedCases() {
  auto text = [](std::string t) { return [t](const fs::path& p, const fs::path&) { spit(p, t); }; };
  return {
      {"empty", text("")},
      {"truncated", text(R"({"app": {"language": "e)")},
      {"notJson", text("settings, in a format of the past\n")},
      {"wrongTypes", text(R"({"app": [1, 2, {"x": null}], "other": 3.5})")},
      {"wrongTypesArray", text(R"([1, {"a": []}, null, true])")},
      {"nestedDeeply", text(deep(100000))},
      {"veryLarge", text("[\"en\"," + std::string(1, '[') + [] {
                           std::string s;
                           for (int i = 0; i < 100000; ++i) s += "12345678,";
                           return s + "0]]";
                         }()), false, false},  // usable: the options screen may rewrite it
      {"notUtf8", text("[\"\xff\xfe\xc3\x28 \xed\xa0\x80\"]")},
      {"folder", [](const fs::path& p, const fs::path&) { fs::create_directories(p / "inside"); }, false},
      {"namedPipe", [](const fs::path& p, const fs::path&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
      {"link", [](const fs::path& p, const fs::path& outside) { fs::create_symlink(outside, p); }, false, false},
      {"danglingLink", [](const fs::path& p, const fs::path& outside) { fs::create_symlink(outside.string() + ".gone", p); }, false, false},
  };
}

using StoredParam = std::tuple<bool, int>;  // the settings file (else the preference store), the case
class DamagedStored : public DamagedFiles, public ::testing::WithParamInterface<StoredParam> {};

TEST_P(DamagedStored, SaysSoKeepsItAndEveryScreenOpens) {
  auto [settings, index] = GetParam();
  const auto cases = storedCases();
  const StoredCase& c = cases[static_cast<std::size_t>(index)];
  const fs::path path = settings ? documentsDir() / "settings.json" : dataDir() / "preferences.json";
  const std::string shortName = settings ? "settings.json" : "preferences.json";
  // A good file the damaged one links to: it must come out as it went in.
  const fs::path outside = folder() / (settings ? "elsewhere-settings.json" : "elsewhere-preferences.json");
  const std::string outsideText = settings ? R"(["es"])" : R"({"elsewhere": {"kept": "yes"}})";
  spit(outside, outsideText);
  c.make(path, outside);
  const std::string damaged = c.regular ? slurp(path) : "";
  // The other stored file is good, and must stay so.
  const fs::path other = settings ? dataDir() / "preferences.json" : documentsDir() / "settings.json";
  const std::string otherText = settings ? R"({"consent": {"given": "yes"}})" : R"(["pt"])";
  spit(other, otherText);

  launch();
  advance(3000);
  everyScreen();
  // A link leads to a good file, a dangling one is a file not there yet (a first run), and a very
  // large file that holds a language is a usable one: nothing to say about those.
  const auto said = linesAbout(shortName);
  std::cout << "damaged stored " << shortName << " " << c.name << ": " << said.size() << " console lines"
            << (said.empty() ? "" : ", first: " + said[0]) << std::endl;
  if (c.complaint) {
    EXPECT_FALSE(said.empty()) << "no console line names " << shortName << ":\n" << consoleText();
  }
  stop();

  EXPECT_EQ(slurp(outside), outsideText) << "the file a link led to was changed";
  if (c.regular) {
    // The damaged bytes are still there: in place, or kept aside under a name that says so.
    bool kept = fs::is_regular_file(path) && slurp(path) == damaged;
    for (const auto& e : fs::directory_iterator(path.parent_path()))
      if (e.path().filename().string().rfind(shortName + ".unreadable", 0) == 0 && slurp(e.path()) == damaged) kept = true;
    EXPECT_TRUE(kept) << "the damaged " << shortName << " was lost";
  }
  // The good one beside it keeps what it held (the app may add to it, never lose it).
  json otherNow = json::parse(slurp(other), nullptr, false);
  if (settings) {
    EXPECT_TRUE(otherNow.is_object() && otherNow.value("/consent/given"_json_pointer, "") == "yes") << slurp(other);
  } else {
    EXPECT_TRUE(otherNow.is_array() && !otherNow.empty() && otherNow[0] == "pt") << slurp(other);
  }
  // The next start finds the files the first one left, and opens every screen again.
  launch();
  advance(3000);
  everyScreen();
}

std::string storedName(const ::testing::TestParamInfo<StoredParam>& p) {
  return std::string(std::get<0>(p.param) ? "settings_" : "preferences_") +
         storedCases()[static_cast<std::size_t>(std::get<1>(p.param))].name;
}

INSTANTIATE_TEST_SUITE_P(SettingsAndStore, DamagedStored,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Range(0, static_cast<int>(storedCases().size()))),
                         storedName);

}  // namespace
