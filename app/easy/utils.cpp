#include "app/easy/utils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "app/context.h"
#include "app/easy/files.h"
#include "app/easy/files/TamFiles_util.h"
#include "app/layout.h"
#include "engine/runtime.h"

namespace app::easy {

using nlohmann::json;

namespace {

constexpr const char* kWhiteSpace = " \t\n\r\v\f";

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The name of a value's type, as the original scripting types were named.
std::string typeName(const json& v) {
  if (v.is_null()) return "nil";
  if (v.is_boolean()) return "boolean";
  if (v.is_number()) return "number";
  if (v.is_string()) return "string";
  return "table";
}

std::string identity(const json& v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "table: %p", static_cast<const void*>(&v));
  return buf;
}

// A value's text form: texts as they are, numbers in their shortest form, tables by identity.
std::string textForm(const json& v) {
  if (v.is_null()) return "nil";
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number()) return engine::numberToText(v.get<double>());
  if (v.is_string()) return v.get<std::string>();
  return identity(v);
}

// The entries of a table as (key text, key type, value); arrays are keyed 1, 2, ...
std::vector<std::tuple<std::string, std::string, const json*>> entries(const json& t) {
  std::vector<std::tuple<std::string, std::string, const json*>> out;
  if (t.is_object()) {
    for (auto it = t.begin(); it != t.end(); ++it) out.emplace_back(it.key(), "string", &it.value());
  } else if (t.is_array()) {
    for (std::size_t i = 0; i < t.size(); ++i) out.emplace_back(std::to_string(i + 1), "number", &t[i]);
  }
  return out;
}

}  // namespace

void Utils::loaded() {
  files = std::make_shared<files::Files>();
  files->prepare(*this);
}

Utils::Utils(AppContext& ctx)
    : ctx_(ctx),
      platformName_(lower(ctx.rt.device().platformName)),
      platform_(lower(ctx.rt.device().targetPlatform)),
      environment_(lower(ctx.rt.device().environment)) {}

engine::Runtime& Utils::runtime() const { return ctx_.rt; }

void Utils::print(const std::string& line) const { ctx_.rt.console.print(line); }

int Utils::randomBetween(int lo, int hi) const { return ctx_.rt.random.between(lo, hi); }

// --- Platform and values --------------------------------------------------------------------

std::string Utils::version() const {
  print(std::string("utils.cpp\t") + kVersion);
  return kVersion;
}

json Utils::fnn(std::initializer_list<json> values) {
  for (auto& v : values)
    if (!v.is_null()) return v;
  return nullptr;
}

std::pair<bool, std::optional<std::string>> Utils::onSim() const {
  if (environment_ == "device") return {false, std::nullopt};
  if (platformName_ == "mac os x") return {true, "osx"};
  if (platformName_ == "win") return {true, "win"};
  return {false, std::nullopt};
}

bool Utils::onDevice() const { return environment_ == "device"; }

bool Utils::onDesktop() const {
  auto o = os();
  return o == "osx" || o == "win";
}

std::optional<std::string> Utils::os() const {
  if (platformName_ == "iphone os" || platform_ == "ios") return "ios";
  if (platformName_ == "android" || platform_ == "android") return "android";
  if (platformName_ == "tvos" || platform_ == "tvos") return "tvos";
  if (environment_ == "device" && platformName_ == "mac os x") return "osx";
  if (environment_ == "device" && platformName_ == "win") return "win";
  return std::nullopt;
}

// --- Alerts and runtime events --------------------------------------------------------------

engine::AlertId Utils::easyAlert(const std::string& title, const std::string& message,
                                 std::vector<AlertButton> buttons) {
  if (buttons.empty()) buttons.emplace_back("OK", nullptr);
  std::vector<std::string> labels;
  for (auto& b : buttons) labels.push_back(b.first);
  return ctx_.rt.alerts.show(title, message, labels, [buttons](const engine::AlertEvent& e) {
    if (e.action != "clicked") return;
    if (e.index < 1 || e.index > static_cast<int>(buttons.size())) return;
    if (auto& action = buttons[static_cast<std::size_t>(e.index - 1)].second) action();
  });
}

engine::ListenerId Utils::listen(const std::string& eventName, std::function<void(const engine::AppEvent&)> fn) {
  return ctx_.rt.loop.addEventListener(eventName, std::move(fn));
}

void Utils::listen(const std::string& eventName, EventListenerObject& object,
                   std::function<void(const engine::AppEvent&)> fn) {
  if (auto it = object.members.find(eventName); it != object.members.end()) ignore(eventName, it->second);
  object.members[eventName] = ctx_.rt.loop.addEventListener(eventName, std::move(fn), object.display);
}

void Utils::ignore(const std::string& eventName, engine::ListenerId listener) {
  ctx_.rt.loop.removeEventListener(listener);
}

void Utils::ignoreList(const std::vector<std::string>& eventNames, EventListenerObject* object) {
  if (!object) return;
  for (auto& name : eventNames) {
    auto it = object->members.find(name);
    if (it == object->members.end()) continue;
    ignore(name, it->second);
    object->members.erase(it);
  }
}

bool Utils::autoIgnore(const std::string& eventName, EventListenerObject& object) {
  if (isValid(object.display)) return false;
  // A listener bound to the display object went with it; one added by hand goes here.
  if (auto it = object.members.find(eventName); it != object.members.end()) {
    ignore(eventName, it->second);
    object.members.erase(it);
  }
  return true;
}

void Utils::post(const std::string& eventName, const json& fields) {
  engine::AppEvent event;
  event.name = eventName;
  event.fields = fields.is_object() ? fields : json::object();
  event.fields["name"] = eventName;
  if (!event.fields.contains("time")) event.fields["time"] = ctx_.rt.loop.now();
  ctx_.rt.loop.dispatchEvent(event);
}

// --- JSON files, console output, text -------------------------------------------------------

bool Utils::save(const json& table, const std::string& name, engine::Folder folder, std::string* reason) const {
  auto path = ctx_.rt.files.pathForFile(name, folder);
  if (!path) {
    if (reason) *reason = name + ": No such file or directory";
    return false;
  }
  auto written = ctx_.rt.files.write(*path, engine::encodeJson(table));
  if (!written.ok && reason) *reason = written.error;
  return written.ok;
}

std::optional<json> Utils::load(const std::string& name, engine::Folder folder) const {
  auto path = ctx_.rt.files.pathForFile(name, folder);
  if (!path) return std::nullopt;
  auto read = ctx_.rt.files.read(*path);
  if (!read.ok) return std::nullopt;
  // Silent by contract: an undecodable text gives nothing and no console line.
  json value = json::parse(read.data, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

void Utils::dump(const json& table, int width, std::optional<std::string> title) const {
  auto list = entries(table);
  std::sort(list.begin(), list.end(),
            [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
  print("Table Dump:");
  print("-----");
  for (auto& [key, keyType, value] : list) {
    std::string left = rpad(key + " (" + keyType + ")", width);
    std::string right = rpad(textForm(*value) + " (" + typeName(*value) + ")", width);
    print(left + " == " + right);
  }
  if (list.empty()) print("empty");
  print("-----");
  if (title) {
    print(*title);
    print("-----");
  }
}

void Utils::printNested(const json& value, const std::string& indent) const {
  for (auto& [key, keyType, v] : entries(value)) {
    const std::string head = indent + "[" + key + "] => ";
    if (v->is_string()) {
      print(head + "\"" + v->get<std::string>() + "\"");
    } else if (v->is_structured()) {
      // The head names the table being listed, not the nested one.
      print(head + identity(value));
      print(indent + "{");
      printNested(*v, indent + "   ");
      print(indent + "}");
    } else {
      print(head + textForm(*v));
    }
  }
}

void Utils::print_r(const json& value) const {
  // JSON values are trees, so no table can come round a second time here.
  if (!value.is_structured()) {
    print(" " + textForm(value));
    return;
  }
  print(identity(value) + " {");
  printNested(value, " ");
  print("}");
}

std::string Utils::first_upper(const std::string& text) {
  std::string s = text;
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

std::string Utils::rpad(const std::string& text, int width, const std::string& fill) {
  std::string s = text;
  for (long i = static_cast<long>(text.size()); i < width; ++i) s += fill;
  return s;
}

std::string Utils::triml(const std::string& text) {
  auto p = text.find_first_not_of(kWhiteSpace);
  return p == std::string::npos ? std::string() : text.substr(p);
}

std::string Utils::trimr(const std::string& text) {
  auto p = text.find_last_not_of(kWhiteSpace);
  return p == std::string::npos ? std::string() : text.substr(0, p + 1);
}

std::string Utils::trim(const std::string& text) { return trimr(triml(text)); }

std::vector<std::string> Utils::split(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    // Nothing to split at: the whole text is the one piece.
    if (!text.empty()) pieces.push_back(text);
    return pieces;
  }
  std::size_t start = 0;
  for (;;) {
    auto at = text.find(separator, start);
    if (at == std::string::npos) break;
    // A leading separator gives no empty first piece; empty pieces between separators stay.
    if (!(at == 0 && start == 0)) pieces.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

std::string Utils::repairPath(const std::string& path) {
  std::string s = path;
  std::replace(s.begin(), s.end(), '\\', '/');
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      out += '/';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// --- Numbers, tables, display ---------------------------------------------------------------

double Utils::round(double number, std::optional<int> places) {
  if (!places) return std::floor(number + 0.5);
  double f = std::pow(10.0, *places);
  return std::floor(number * f + 0.5) / f;
}

json Utils::shallowCopy(const json& source, json target) {
  if (source.is_object()) {
    if (!target.is_object()) {
      if (!target.empty() && !target.is_null()) return target;
      target = json::object();
    }
    for (auto it = source.begin(); it != source.end(); ++it) target[it.key()] = it.value();
  } else if (source.is_array()) {
    if (target.is_object() && target.empty()) target = json::array();
    if (target.is_array()) {
      for (std::size_t i = 0; i < source.size(); ++i) target[i] = source[i];
    } else if (target.is_object()) {
      for (std::size_t i = 0; i < source.size(); ++i) target[std::to_string(i + 1)] = source[i];
    }
  }
  return target;
}

json Utils::deepCopy(const json& source, json target) {
  // JSON values own what they hold, so every nested table copied in is a copy of its own.
  return shallowCopy(source, std::move(target));
}

engine::Size Utils::getImageSize(const std::string& file) const {
  if (!ctx_.rt.stage.images) return {};
  auto size = ctx_.rt.stage.images->imageSize(file);
  return size ? *size : engine::Size{};
}

engine::Color Utils::hexcolor(std::optional<std::string> hex) {
  std::string cleaned = hex.value_or("FFFFFFFF");
  // Spaces go first, so a "0 x" prefix is removed as "0x" too.
  std::erase(cleaned, ' ');
  for (auto at = cleaned.find("0x"); at != std::string::npos; at = cleaned.find("0x", at)) cleaned.erase(at, 2);
  std::erase(cleaned, '#');
  while (cleaned.size() < 8) cleaned += 'F';
  auto component = [&](std::size_t at) {
    int v = 0;
    for (std::size_t k = at; k < at + 2; ++k) {
      char c = static_cast<char>(std::tolower(static_cast<unsigned char>(cleaned[k])));
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 0;
      v = v * 16 + d;
    }
    return v / 255.0;
  };
  return {component(0), component(2), component(4), component(6)};
}

bool Utils::isInBounds(const engine::Point& point, const engine::Handle<engine::DisplayObject>& object) {
  if (!object) return false;
  auto b = object->contentBounds();
  if (point.x > b.xMax || point.x < b.xMin) return false;
  if (point.y > b.yMax || point.y < b.yMin) return false;
  return true;
}

engine::Handle<engine::Group> Utils::createSlicedImage(engine::Group* parent, const std::string& imageFolder, double x,
                                                       double y, double w, double h) const {
  auto group = engine::newGroup(parent ? *parent : ctx_.rt.stage.root());
  struct Spot {
    double ax, ay, px, py;
  };
  const Spot spots[9] = {{0, 0, -w / 2, -h / 2}, {0.5, 0, 0, -h / 2}, {1, 0, w / 2, -h / 2},
                         {0, 0.5, -w / 2, 0},    {0.5, 0.5, 0, 0},    {1, 0.5, w / 2, 0},
                         {0, 1, -w / 2, h / 2},  {0.5, 1, 0, h / 2},  {1, 1, w / 2, h / 2}};
  std::vector<engine::Handle<engine::Image>> slices;
  for (int i = 0; i < 9; ++i) {
    auto image = engine::newImage(*group, imageFolder + "slice_" + std::to_string(i + 1) + ".png");
    image->anchorX = spots[i].ax;
    image->anchorY = spots[i].ay;
    image->x = spots[i].px;
    image->y = spots[i].py;
    slices.push_back(image);
  }
  auto stretch = [](double room, double size) { return size > 0 ? room / size : 1.0; };
  const double sx = stretch(w - (slices[0]->width + slices[2]->width), slices[1]->width);
  const double sy = stretch(h - (slices[1]->height + slices[7]->height), slices[4]->height);
  slices[1]->xScale = sx;
  slices[7]->xScale = sx;
  slices[3]->yScale = sy;
  slices[5]->yScale = sy;
  slices[4]->xScale = sx;
  slices[4]->yScale = sy;
  group->x = x;
  group->y = y;
  return group;
}

namespace {
// A C++ string literal's body: file names may hold quotes, backslashes, line ends, anything.
std::string cString(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      // Three octal digits always: a digit that follows cannot join the escape.
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A name made of letters, digits and "_" only; every other byte becomes "_" and its two hex digits.
// Button names never hold "_" (it separates the kind), so two names never meet in one identifier.
std::string cIdentifier(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (std::isalnum(c) && c < 0x80) {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "_%02x", c);
      out += buf;
    }
  }
  return out;
}
}  // namespace

void Utils::generateButtonPresets() const {
  const std::string folder = "images/buttons/";
  auto& util = *files->util;
  auto names = util.getFilesInFolder(files->resource->getPath(folder)).value_or(std::vector<std::string>{});

  struct Entry {
    std::string file, ext, name, kind;
  };
  std::vector<Entry> list;
  for (auto& file : names) {
    auto pieces = split(file, ".");
    if (pieces.empty()) continue;
    auto parts = split(pieces.front(), "_");
    if (parts.empty()) continue;
    list.push_back({file, pieces.back(), parts[0], parts.size() > 1 ? parts[1] : "basic"});
  }
  auto has = [&](const std::string& name, const std::string& kind) {
    return std::any_of(list.begin(), list.end(), [&](const Entry& e) { return e.name == name && e.kind == kind; });
  };

  const std::string out = files->resource->getPath(std::string("presets/presets_gen.") + files::kScriptExtension);
  util.writeFile(
      "// ------------------------------------------------------------------\n"
      "// Generated by generateButtonPresets(): do not edit this file.\n"
      "// ------------------------------------------------------------------\n"
      "#include \"app/easy/buttonMaker.h\"\n"
      "static const std::string imageFolder = \"" +
          folder + "\";\n\n",
      out);

  std::set<std::string> done;
  auto block = [&](const Entry& e, const std::string& released, const std::string& pressed) {
    done.insert(e.name);
    auto size = getImageSize(folder + e.file);
    std::string upper = e.name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    json params{{"selImg", folder + pressed},
                {"selColor", {1, 1, 1}},
                {"selLabelColor", {1, 1, 1}},
                {"unselImg", folder + released},
                {"unselColor", {0.75, 0.75, 0.75}},
                {"unselLabelColor", {1, 1, 1}},
                {"width", size.width},
                {"height", size.height},
                {"font", layout::faces::systemBold},
                {"fontSize", 32},
                {"labelOffset", {0, 0}}};
    const std::string id = cIdentifier(e.name);
    // In the banner too: a line end would end the comment, a last backslash would continue it.
    util.appendFile(
        "// ------------------------------------------------------------------\n"
        "// " + cString(upper) + " Button\n"
        "// ------------------------------------------------------------------\n"
        "static const nlohmann::json params_" + id + " = nlohmann::json::parse(\"" + cString(params.dump()) + "\");\n"
        "static const bool preset_" + id + " = app::easy::buttonMaker::addPreset(\"" + cString(e.name) +
            "\", params_" + id + ");\n\n",
        out);
  };
  for (auto& e : list)
    if (e.kind == "basic" && !done.count(e.name)) block(e, e.file, e.file);
  for (auto& e : list)
    if (e.kind == "sel" && has(e.name, "unsel") && !done.count(e.name))
      block(e, e.name + "_unsel." + e.ext, e.name + "_sel." + e.ext);
  for (auto& e : list)
    if (e.kind == "on" && has(e.name, "off") && !done.count(e.name))
      block(e, e.name + "_off." + e.ext, e.name + "_on." + e.ext);
}

}  // namespace app::easy
