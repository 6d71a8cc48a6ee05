/*
 * Draws lists of JSON operations on a cairo context. run() walks a list and hands each entry to
 * op(), which checks its keys and dispatches it; group, use and repeat lead through group() back
 * into run(), while shapes, text and scatter draw directly. Values are read through resolve() and
 * num(), which look names up in vars_, so a frame pushed by use or repeat has to stay in place
 * while the nested operations run. Problems are thrown as std::runtime_error, and run() puts the
 * operation's position in front at each nesting level.
 */
#include "painter.hpp"

#include "svgpath.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace imagetool {

using nlohmann::json;

namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

constexpr double kDeg = std::numbers::pi / 180.0;

// Keys every kind accepts; "//" is a comment.
const std::set<std::string> kCommonKeys = {"op", "//", "operator"};
const std::set<std::string> kPaintKeys = {"fill", "stroke", "lineWidth", "dash", "join", "cap", "shadow"};
// Applied by group(), which group, use and repeat share. The "rotate" of a regular polygon is a
// separate key, listed with that kind.
const std::set<std::string> kTransformKeys = {"translate", "rotate", "scale", "pivot", "opacity", "clip"};

// Also serves as the list of known operations: op() rejects a kind without a row here. A new kind
// needs a row and a branch in op().
const std::map<std::string, std::set<std::string>>& kindKeys() {
    static const std::map<std::string, std::set<std::string>> keys = {
        {"fill", {"paint"}},
        {"rect", {"x", "y", "w", "h", "radius"}},
        {"circle", {"cx", "cy", "r"}},
        {"ellipse", {"cx", "cy", "rx", "ry"}},
        {"polygon", {"points", "closed"}},
        {"regular", {"cx", "cy", "r", "sides", "inner", "rotate"}},
        {"path", {"d"}},
        {"line", {"x1", "y1", "x2", "y2"}},
        {"arc", {"cx", "cy", "r", "start", "end", "pie"}},
        {"text", {"text", "font", "size", "x", "y", "align", "valign", "box", "maxWidth", "wrapWidth",
                  "lineSpacing", "letterSpacing"}},
        {"group", {"ops"}},
        {"use", {"def", "vars"}},
        {"repeat", {"count", "var", "from", "step", "ops"}},
        {"scatter", {"seed", "count", "area", "radius", "alpha", "shape"}},
    };
    return keys;
}

// These are the kinds shapePath() can build, so they are also the ones allowed as a "clip". The
// two lists must stay in step, because the callers of shapePath() ignore its result.
bool isShapeKind(const std::string& kind) {
    return kind == "rect" || kind == "circle" || kind == "ellipse" || kind == "polygon" ||
           kind == "regular" || kind == "path" || kind == "line" || kind == "arc";
}

// The kind must have a row in kindKeys(), since the lookup is used unchecked; op() tests that
// first. A misspelt key such as "lineWidht" stops the drawing instead of being ignored.
void checkKeys(const json& op, const std::string& kind) {
    const auto& keys = kindKeys().find(kind)->second;
    const bool painted = isShapeKind(kind) || kind == "text";
    const bool transformed = kind == "group" || kind == "use" || kind == "repeat";
    for (const auto& [key, value] : op.items()) {
        if (kCommonKeys.count(key) || keys.count(key)) continue;
        if (painted && kPaintKeys.count(key)) continue;
        if (transformed && kTransformKeys.count(key)) continue;
        if (kind == "scatter" && key == "fill") continue;
        fail("unknown key '" + key + "'");
    }
}

// "#RRGGBB" or "#RRGGBBAA" (alpha last).
bool parseColor(const std::string& s, double rgba[4]) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // Alpha starts at 255, so the six-digit form is opaque: "#FF8000" becomes 255, 128, 0, 255 and
    // then about 1, 0.502, 0, 1.
    unsigned v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        std::string part = s.substr(1 + i * 2, 2);
        // Both characters are tested because stoul alone would accept a leading space or sign, as
        // in "+5".
        if (!std::isxdigit(static_cast<unsigned char>(part[0])) ||
            !std::isxdigit(static_cast<unsigned char>(part[1])))
            return false;
        v[i] = static_cast<unsigned>(std::stoul(part, nullptr, 16));
    }
    for (int i = 0; i < 4; ++i) rgba[i] = v[i] / 255.0;
    return true;
}

cairo_operator_t parseOperator(const std::string& name) {
    static const std::map<std::string, cairo_operator_t> ops = {
        {"over", CAIRO_OPERATOR_OVER},       {"clear", CAIRO_OPERATOR_CLEAR},
        {"source", CAIRO_OPERATOR_SOURCE},   {"multiply", CAIRO_OPERATOR_MULTIPLY},
        {"screen", CAIRO_OPERATOR_SCREEN},   {"overlay", CAIRO_OPERATOR_OVERLAY},
        {"add", CAIRO_OPERATOR_ADD},         {"atop", CAIRO_OPERATOR_ATOP},
        {"dest-out", CAIRO_OPERATOR_DEST_OUT}, {"soft-light", CAIRO_OPERATOR_SOFT_LIGHT},
    };
    auto it = ops.find(name);
    if (it == ops.end()) fail("unknown operator '" + name + "'");
    return it->second;
}

// A small deterministic generator, so a recipe draws the same pixels on every machine.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}
    double next() {  // in [0, 1)
        // The state is unsigned, so the addition wraps around by definition and gives the same
        // sequence everywhere.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The shift leaves 53 bits, as many as a double holds exactly, and the divisor is 2^53, so
        // the result stays below 1.
        return static_cast<double>(z >> 11) / 9007199254740992.0;
    }

private:
    std::uint64_t state_;
};

// These deleters let text() leave through fail() at any point without leaking the layout or the
// description.
struct LayoutDeleter {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
};
struct DescDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};

}  // namespace

// Follows "$a" to its value, and on again if that value is itself "$b". The result refers to v or
// to a value inside a variable frame, so it must not outlive either. The cap of 16 hops ends a
// circle of names, returning the string reached by then.
const json& Painter::resolve(const json& v) const {
    const json* cur = &v;
    for (int hops = 0; cur->is_string() && hops < 16; ++hops) {
        const std::string& s = cur->get_ref<const std::string&>();
        // Only a whole "$name" is a reference; "$x + 10" is an expression for num().
        if (s.size() < 2 || s[0] != '$' ||
            !std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; }))
            return *cur;
        const json* found = vars_.find(s.substr(1));
        if (!found) fail("unknown variable '" + s.substr(1) + "'");
        cur = found;
    }
    return *cur;
}

// A null counts as absent, so "shadow": null behaves like leaving the key out.
bool Painter::has(const json& op, const char* key) const { return op.contains(key) && !op.at(key).is_null(); }

// Accepts a number, a "$name" or an expression: 12, "$r" and "i * 30" all work wherever a number
// is read through here.
double Painter::num(const json& v) const {
    const json& r = resolve(v);
    if (r.is_number()) return r.get<double>();
    if (r.is_string()) return evalExpr(r.get<std::string>(), vars_);
    fail("number expected, got " + r.dump());
}

// Puts the key in front of the message, so a bad expression is reported together with the property
// it belongs to.
double Painter::num(const json& op, const char* key) const {
    if (!has(op, key)) fail(std::string("missing '") + key + "'");
    try {
        return num(op.at(key));
    } catch (const std::runtime_error& e) {
        fail(std::string("'") + key + "': " + e.what());
    }
}

// The fallback covers an absent key only; a value that is present but wrong still throws.
double Painter::num(const json& op, const char* key, double fallback) const {
    return has(op, key) ? num(op, key) : fallback;
}

// Variables are not filled in within longer text: "$title" is replaced, "Part $n" stays as
// written.
std::string Painter::str(const json& op, const char* key, const std::string& fallback) const {
    if (!has(op, key)) return fallback;
    const json& v = resolve(op.at(key));
    if (!v.is_string()) fail(std::string("'") + key + "' must be a text");
    return v.get<std::string>();
}

// One value serves for both, so "scale": 2 means [2, 2]. An array of another length falls through
// to num(), which rejects it.
void Painter::pair(const json& v, double& a, double& b) const {
    const json& r = resolve(v);
    if (r.is_array() && r.size() == 2) {
        a = num(r[0]);
        b = num(r[1]);
    } else {
        a = b = num(r);
    }
}

// Sets the source without drawing. Cairo fixes a gradient to the transform in force at this call,
// so callers apply translations and scales first.
void Painter::setPaint(cairo_t* cr, const json& paintIn) {
    const json& paint = resolve(paintIn);
    double rgba[4];
    if (paint.is_string()) {
        const auto& s = paint.get_ref<const std::string&>();
        // The caller still draws, with a transparent source; under the "over" operator that leaves
        // the pixels as they were.
        if (s == "none") {
            cairo_set_source_rgba(cr, 0, 0, 0, 0);
            return;
        }
        if (!parseColor(s, rgba)) fail("bad colour '" + s + "' (use #RRGGBB or #RRGGBBAA)");
        cairo_set_source_rgba(cr, rgba[0], rgba[1], rgba[2], rgba[3]);
        return;
    }
    if (!paint.is_object()) fail("bad paint " + paint.dump());
    cairo_pattern_t* pattern = nullptr;
    if (paint.contains("linear")) {
        const json& g = resolve(paint["linear"]);
        if (!g.is_array() || g.size() != 4) fail("'linear' takes [x0, y0, x1, y1]");
        pattern = cairo_pattern_create_linear(num(g[0]), num(g[1]), num(g[2]), num(g[3]));
    } else if (paint.contains("radial")) {
        const json& g = resolve(paint["radial"]);
        // Three numbers mean one centre and an inner circle of radius 0: [50, 50, 40] runs from
        // the point (50, 50) out to 40 units.
        if (g.is_array() && g.size() == 3)
            pattern = cairo_pattern_create_radial(num(g[0]), num(g[1]), 0, num(g[0]), num(g[1]), num(g[2]));
        else if (g.is_array() && g.size() == 6)
            pattern = cairo_pattern_create_radial(num(g[0]), num(g[1]), num(g[2]), num(g[3]), num(g[4]),
                                                  num(g[5]));
        else
            fail("'radial' takes [cx, cy, r] or [cx0, cy0, r0, cx1, cy1, r1]");
    } else {
        fail("a paint object needs 'linear' or 'radial'");
    }
    // Owns the pattern from here on, because the checks on the stops may throw. cairo_set_source
    // takes its own reference, so releasing ours at the end is right.
    std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> hold(pattern, cairo_pattern_destroy);
    const json& stops = paint.value("stops", json::array());
    if (!stops.is_array() || stops.size() < 2) fail("a gradient needs at least two 'stops'");
    for (const json& stop : stops) {
        if (!stop.is_array() || stop.size() != 2) fail("a stop is [offset, colour]");
        const json& c = resolve(stop[1]);
        if (!c.is_string() || !parseColor(c.get<std::string>(), rgba)) fail("bad stop colour " + c.dump());
        cairo_pattern_add_color_stop_rgba(pattern, num(stop[0]), rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    cairo_set_source(cr, pattern);
}

void Painter::run(cairo_t* cr, const json& ops) {
    const json& list = resolve(ops);
    if (!list.is_array()) fail("'ops' must be a list of operations");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& o = list[i];
        // Read before op() validates anything, so that the message can name the kind. Positions
        // count from 1, giving for example "op 2 (group) > op 1 (rect) > missing 'w'".
        std::string kind = o.is_object() ? o.value("op", std::string("?")) : std::string("?");
        try {
            op(cr, o);
        } catch (const std::runtime_error& e) {
            fail("op " + std::to_string(i + 1) + " (" + kind + ") > " + e.what());
        }
        // A cairo error sticks to the context and turns later calls into no-ops. Checking after
        // each operation ties the error to the one that caused it.
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
            fail("op " + std::to_string(i + 1) + " (" + kind + "): cairo: " +
                 cairo_status_to_string(cairo_status(cr)));
    }
}

// The kind is checked before the keys, since checkKeys() relies on it being known.
void Painter::op(cairo_t* cr, const json& o) {
    if (!o.is_object()) fail("an operation must be an object");
    if (!o.contains("op") || !o["op"].is_string()) fail("missing 'op'");
    const std::string kind = o["op"].get<std::string>();
    if (!kindKeys().count(kind)) fail("unknown op '" + kind + "'");
    checkKeys(o, kind);

    // Operator, transform, clip and source set by this operation are undone by the restore at the
    // end, so they don't reach the next one.
    cairo_save(cr);
    // Operations nested in a group inherit this operator unless they set their own.
    if (has(o, "operator")) cairo_set_operator(cr, parseOperator(str(o, "operator", "over")));
    if (kind == "fill") {
        setPaint(cr, o.value("paint", json("#000000")));
        // Paints the whole current clip region, which outside a clipped group is the full surface.
        cairo_paint(cr);
    } else if (isShapeKind(kind)) {
        shape(cr, o);
    } else if (kind == "text") {
        text(cr, o);
    } else if (kind == "group") {
        group(cr, o, o.value("ops", json::array()));
    } else if (kind == "use") {
        const std::string name = str(o, "def", "");
        if (!defs_.is_object() || !defs_.contains(name)) fail("no def named '" + name + "'");
        std::map<std::string, json> frame;
        if (has(o, "vars")) {
            if (!o["vars"].is_object()) fail("'vars' must be an object");
            // Arguments are resolved before the new frame is pushed, so "x": "$x" passes on the
            // caller's x. Only a whole "$name" is replaced here; an expression such as "i * 2" is
            // stored as text and evaluated when the def reads it, with the new frame in view.
            for (const auto& [k, v] : o["vars"].items()) frame[k] = resolve(v);
        }
        // Counts uses that are open at the same time, not uses in total: 32 may nest, the next one
        // fails.
        if (++depth_ > 32) fail("defs nest too deep (a def uses itself?)");
        vars_.push(std::move(frame));
        try {
            group(cr, o, defs_[name]);
        } catch (...) {
            // The frame has to go on failure too, or its names would stay visible to later
            // lookups.
            vars_.pop();
            --depth_;
            throw;
        }
        vars_.pop();
        --depth_;
    } else if (kind == "repeat") {
        // Count, start and step are read once, before a frame is pushed, so they see the
        // surrounding variables and not the loop's own. A fractional count is cut: 3.7 gives three
        // turns.
        const double count = num(o, "count");
        if (count < 0 || count > 100000) fail("'count' out of range");
        const std::string var = str(o, "var", "i");
        const double from = num(o, "from", 0), step = num(o, "step", 1);
        for (int k = 0; k < static_cast<int>(count); ++k) {
            // Each turn starts from the repeat's own transform: "rotate": "i * 30" turns by i.
            vars_.push({{var, json(from + k * step)}});
            // Undoes this turn's transform and clip before the next; without it the rotations
            // would add up from turn to turn.
            cairo_save(cr);
            try {
                // Goes through group() each turn, so transform, clip and opacity are evaluated
                // again with the new variable value. With "opacity", each turn gets its own layer.
                group(cr, o, o.value("ops", json::array()));
            } catch (...) {
                cairo_restore(cr);
                vars_.pop();
                throw;
            }
            cairo_restore(cr);
            vars_.pop();
        }
    } else if (kind == "scatter") {
        scatter(cr, o);
    }
    cairo_restore(cr);
}

// Cairo applies the latest call to a point first, so points are scaled, then rotated, both about
// the pivot, and moved last. With translate [5, 0], pivot [10, 0] and rotate 90, the point (20, 0)
// turns to (10, 10) and ends at (15, 10). Without rotate and scale the two pivot steps cancel out.
void Painter::transform(cairo_t* cr, const json& o) {
    if (has(o, "translate")) {
        double x, y;
        pair(o["translate"], x, y);
        cairo_translate(cr, x, y);
    }
    double px = 0, py = 0;
    if (has(o, "pivot")) pair(o["pivot"], px, py);
    cairo_translate(cr, px, py);
    if (has(o, "rotate")) cairo_rotate(cr, num(o, "rotate") * kDeg);
    if (has(o, "scale")) {
        double sx, sy;
        pair(o["scale"], sx, sy);
        cairo_scale(cr, sx, sy);
    }
    cairo_translate(cr, -px, -py);
}

// Leaves its transform and clip on the context; the caller must have saved the state and restore
// it afterwards. The transform comes first, so the clip is given in the group's own coordinates.
void Painter::group(cairo_t* cr, const json& o, const json& ops) {
    transform(cr, o);
    if (has(o, "clip")) {
        const json& clip = resolve(o["clip"]);
        if (!clip.is_object() || !isShapeKind(clip.value("op", std::string())))
            fail("'clip' must be a shape, e.g. {\"op\": \"rect\", ...}");
        // A path left on the context would otherwise become part of the clip. cairo_clip
        // intersects with the clip already set, so nested groups can only narrow it.
        cairo_new_path(cr);
        shapePath(cr, clip);
        cairo_clip(cr);
    }
    // Any "opacity" draws the group on its own layer first, so "clear" inside it erases only
    // the group's own drawing.
    if (has(o, "opacity")) {
        const double opacity = num(o, "opacity");
        // Blending the finished layer once keeps overlaps even: two overlapping opaque shapes at
        // opacity 0.5 show no darker area where they meet.
        cairo_push_group(cr);
        run(cr, ops);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, std::max(0.0, opacity));
    } else {
        run(cr, ops);
    }
}

// Appends the outline to the current path and draws nothing, so fill, stroke, shadow and clip can
// share it. Callers clear the path beforehand. The result is false for a kind that isn't a shape.
bool Painter::shapePath(cairo_t* cr, const json& o) {
    const std::string kind = o.value("op", std::string());
    if (kind == "rect") {
        const double x = num(o, "x", 0), y = num(o, "y", 0), w = num(o, "w"), h = num(o, "h");
        double r[4] = {0, 0, 0, 0};
        if (has(o, "radius")) {
            const json& rv = resolve(o["radius"]);
            if (rv.is_array()) {
                if (rv.size() != 4) fail("'radius' takes one number or [tl, tr, br, bl]");
                for (int i = 0; i < 4; ++i) r[i] = num(rv[i]);
            } else {
                r[0] = r[1] = r[2] = r[3] = num(rv);
            }
        }
        // Radii are held to half the shorter side so that corners can't overlap: a 100 by 20
        // rectangle with radius 30 gets 10, a pill. The inner max keeps the upper bound of clamp
        // from falling below 0 when a side is negative.
        const double limit = std::min(w, h) / 2;
        for (double& v : r) v = std::clamp(v, 0.0, std::max(0.0, limit));
        // cairo_arc draws a line from the current point to its start; a new sub-path removes that
        // point, so the outline begins at the first arc.
        cairo_new_sub_path(cr);
        // Goes clockwise from the top right, with cairo joining the arcs by the straight edges.
        // The indices follow [tl, tr, br, bl]; radius 0 gives a sharp corner.
        cairo_arc(cr, x + w - r[1], y + r[1], r[1], -90 * kDeg, 0);
        cairo_arc(cr, x + w - r[2], y + h - r[2], r[2], 0, 90 * kDeg);
        cairo_arc(cr, x + r[3], y + h - r[3], r[3], 90 * kDeg, 180 * kDeg);
        cairo_arc(cr, x + r[0], y + r[0], r[0], 180 * kDeg, 270 * kDeg);
        cairo_close_path(cr);
    } else if (kind == "circle") {
        cairo_new_sub_path(cr);
        cairo_arc(cr, num(o, "cx"), num(o, "cy"), num(o, "r"), 0, 2 * std::numbers::pi);
        cairo_close_path(cr);
    } else if (kind == "ellipse") {
        const double rx = num(o, "rx"), ry = num(o, "ry");
        // Scaling by 0 would put the context into an error state, so an ellipse without extent
        // adds no path.
        if (rx <= 0 || ry <= 0) return true;
        // The scale must be undone before stroking, or the pen would be stretched as well and the
        // line would vary in width. The path survives the restore, because cairo doesn't save it
        // with the state.
        cairo_save(cr);
        cairo_translate(cr, num(o, "cx"), num(o, "cy"));
        cairo_scale(cr, rx, ry);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
        cairo_close_path(cr);
        cairo_restore(cr);
    } else if (kind == "polygon") {
        if (!has(o, "points")) fail("missing 'points'");
        const json& pts = resolve(o["points"]);
        if (!pts.is_array() || pts.size() < 2) fail("'points' needs at least two [x, y] points");
        for (std::size_t i = 0; i < pts.size(); ++i) {
            double x, y;
            const json& p = resolve(pts[i]);
            // Tested here because pair() would also accept a single number as both coordinates.
            if (!p.is_array() || p.size() != 2) fail("a point is [x, y]");
            pair(p, x, y);
            if (i == 0) cairo_move_to(cr, x, y);
            else cairo_line_to(cr, x, y);
        }
        // Closed unless told otherwise. An open polygon lacks its last edge when stroked, while a
        // fill still closes it.
        if (!o.contains("closed") || resolve(o["closed"]).get<bool>()) cairo_close_path(cr);
    } else if (kind == "regular") {
        const double cx = num(o, "cx"), cy = num(o, "cy"), r = num(o, "r");
        const int sides = static_cast<int>(num(o, "sides"));
        if (sides < 3 || sides > 1000) fail("'sides' must be 3 or more");
        // "inner" turns the polygon into a star: 5 sides give 10 corners 36 degrees apart, even
        // ones at r and odd ones at the inner radius.
        const bool star = has(o, "inner");
        const double inner = star ? num(o, "inner") : r;
        const double rot = (num(o, "rotate", 0) - 90) * kDeg;  // first corner straight up
        const int n = star ? sides * 2 : sides;
        for (int i = 0; i < n; ++i) {
            const double a = rot + 2 * std::numbers::pi * i / n;
            const double rr = (star && i % 2) ? inner : r;
            if (i == 0) cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
            else cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        }
        cairo_close_path(cr);
    } else if (kind == "path") {
        appendSvgPath(cr, str(o, "d", ""));
    } else if (kind == "line") {
        cairo_move_to(cr, num(o, "x1"), num(o, "y1"));
        cairo_line_to(cr, num(o, "x2"), num(o, "y2"));
    } else if (kind == "arc") {
        const double cx = num(o, "cx"), cy = num(o, "cy"), r = num(o, "r");
        const double a0 = num(o, "start", 0) * kDeg, a1 = num(o, "end", 360) * kDeg;
        const bool pie = has(o, "pie") && resolve(o["pie"]).get<bool>();
        // Cairo adds full turns to the end angle until it is not below the start, so start 350 and
        // end 10 sweep 20 degrees. For a pie, beginning at the centre makes cairo draw the first
        // spoke, and closing draws the second.
        cairo_new_sub_path(cr);
        if (pie) cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a0, a1);
        if (pie) cairo_close_path(cr);
    } else {
        return false;
    }
    return true;
}

// Sets the pen but not its colour, which callers choose with setPaint(). Width and dashes are in
// current units, so a scaled group scales its lines too.
void Painter::strokeStyle(cairo_t* cr, const json& o) {
    cairo_set_line_width(cr, num(o, "lineWidth", 1));
    const std::string join = str(o, "join", "round");
    if (join == "round") cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    else if (join == "miter") cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    else if (join == "bevel") cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
    else fail("'join' is round, miter or bevel");
    const std::string cap = str(o, "cap", "round");
    if (cap == "round") cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    else if (cap == "butt") cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    else if (cap == "square") cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    else fail("'cap' is round, butt or square");
    if (has(o, "dash")) {
        const json& d = resolve(o["dash"]);
        if (!d.is_array() || d.empty()) fail("'dash' is a list of lengths");
        std::vector<double> dashes;
        for (const json& v : d) dashes.push_back(num(v));
        // Cairo copies the list, so the vector may go away. With round or square caps a dash
        // extends by half the line width at both ends.
        cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    }
}

void Painter::shape(cairo_t* cr, const json& o) {
    const std::string kind = o["op"].get<std::string>();
    // A line is stroked even without a "stroke" key, in black.
    const bool fillIt = has(o, "fill"), strokeIt = has(o, "stroke") || kind == "line";
    if (!fillIt && !strokeIt) fail("a shape needs 'fill' or 'stroke'");
    if (kind == "line" && fillIt) fail("a line takes 'stroke', not 'fill'");

    if (has(o, "shadow")) {
        const json& s = resolve(o["shadow"]);
        if (!s.is_object()) fail("'shadow' is {dx, dy, color}");
        cairo_save(cr);
        // The offset is in place before the path is built and the colour is set, so outline and
        // any gradient both move with the shadow.
        cairo_translate(cr, num(s, "dx", 0), num(s, "dy", 2));
        cairo_new_path(cr);
        shapePath(cr, o);
        setPaint(cr, s.value("color", json("#00000055")));
        // The path is kept because the stroke below uses it again.
        if (fillIt) cairo_fill_preserve(cr);
        if (strokeIt) {
            strokeStyle(cr, o);
            cairo_stroke_preserve(cr);
        }
        // The restore doesn't bring back the path, so the shadow's outline must be dropped
        // explicitly.
        cairo_new_path(cr);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    shapePath(cr, o);
    if (fillIt) {
        setPaint(cr, o["fill"]);
        cairo_fill_preserve(cr);
    }
    // Stroked after the fill and centred on the edge: a lineWidth of 4 covers 2 units inside the
    // shape and 2 outside.
    if (strokeIt) {
        setPaint(cr, o.value("stroke", json("#000000")));
        strokeStyle(cr, o);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

// Lays the text out, checks that the font covers it, shrinks it to maxWidth if asked, and only
// then works out the position, since the extents depend on the final size. Shadow, outline and
// letters are drawn last, in that order.
void Painter::text(cairo_t* cr, const json& o) {
    const std::string content = str(o, "text", "");
    const std::string font = str(o, "font", "");
    if (font.empty()) fail("missing 'font' (a font file of the resources, e.g. \"subtitles.ttf\")");
    double size = num(o, "size");
    if (size <= 0) fail("'size' must be positive");

    // A copy, because the size is set on it below and the one in Fonts is shared by later texts.
    std::unique_ptr<PangoFontDescription, DescDeleter> desc(pango_font_description_copy(fonts_.describe(font)));
    std::unique_ptr<PangoLayout, LayoutDeleter> layout(pango_layout_new(fonts_.context()));
    pango_layout_set_text(layout.get(), content.c_str(), -1);

    const std::string align = str(o, "align", "left");
    if (align != "left" && align != "center" && align != "right") fail("'align' is left, center or right");
    if (has(o, "wrapWidth")) {
        // Pango counts in 1/PANGO_SCALE units. The alignment set here places lines within the
        // wrapped block; where the block sits relative to x is decided further down.
        pango_layout_set_width(layout.get(), static_cast<int>(num(o, "wrapWidth") * PANGO_SCALE));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout.get(), align == "center"  ? PANGO_ALIGN_CENTER
                                                 : align == "right" ? PANGO_ALIGN_RIGHT
                                                                    : PANGO_ALIGN_LEFT);
    }
    if (has(o, "lineSpacing")) pango_layout_set_line_spacing(layout.get(), static_cast<float>(num(o, "lineSpacing")));
    const double letterSpacing = num(o, "letterSpacing", 0);

    PangoRectangle ink, logical;
    // Must run again after each change of size, because ink and logical are valid only for the
    // size they were measured at.
    auto layOut = [&]() {
        pango_font_description_set_absolute_size(desc.get(), size * PANGO_SCALE);
        pango_layout_set_font_description(layout.get(), desc.get());
        PangoAttrList* attrs = pango_attr_list_new();
        if (letterSpacing != 0)
            pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(letterSpacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout.get(), attrs);
        pango_attr_list_unref(attrs);
        pango_cairo_update_layout(cr, layout.get());
        pango_layout_get_extents(layout.get(), &ink, &logical);
    };
    // The context is shared by all texts, so it has to take on this cairo context's transform and
    // resolution before layout.
    pango_cairo_update_context(cr, fonts_.context());
    layOut();
    // A glyph the font lacks would silently come from another loaded font (or show as a box):
    // the app draws the text with that one font, so the recipe is wrong.
    bool foreign = pango_layout_get_unknown_glyphs_count(layout.get()) > 0;
    const char* family = pango_font_description_get_family(desc.get());
    PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        // A null run marks the end of a line. The continue jumps to the loop condition, so the
        // iterator still moves on.
        if (!run || !run->item->analysis.font) continue;
        PangoFontDescription* used = pango_font_describe(run->item->analysis.font);
        const char* usedFamily = pango_font_description_get_family(used);
        if (!family || !usedFamily || g_ascii_strcasecmp(family, usedFamily) != 0) foreign = true;
        pango_font_description_free(used);
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    if (foreign) fail("font " + font + " has no glyph for some of \"" + content + "\"");
    if (has(o, "maxWidth")) {
        const double maxWidth = num(o, "maxWidth");
        // Only ever shrinks: at size 48, a width of 300 against a maxWidth of 200 gives 48 * 200 /
        // 300 * 0.995 = 31.84. Letter spacing doesn't shrink with the size, so one step may not be
        // enough; after four the size reached is used.
        for (int tries = 0; tries < 4 && logical.width / double(PANGO_SCALE) > maxWidth; ++tries) {
            size *= maxWidth / (logical.width / double(PANGO_SCALE)) * 0.995;
            layOut();
        }
    }

    const std::string boxKind = str(o, "box", "logical");
    if (boxKind != "logical" && boxKind != "ink") fail("'box' is logical or ink");
    // The ink box hugs the drawn glyphs, while the logical one includes line height and side
    // spacing.
    const PangoRectangle& b = boxKind == "ink" ? ink : logical;
    const double bx = b.x / double(PANGO_SCALE), by = b.y / double(PANGO_SCALE);
    const double bw = b.width / double(PANGO_SCALE), bh = b.height / double(PANGO_SCALE);
    double x = num(o, "x", 0), y = num(o, "y", 0);
    // The box starts at bx, not at the layout's origin, so that offset is taken out as well. With
    // x = 300, bx = 2 and bw = 100 the origin becomes 298 for left, 248 for center and 198 for
    // right.
    if (align == "left") x -= bx;
    else if (align == "center") x -= bx + bw / 2;
    else x -= bx + bw;
    const std::string valign = str(o, "valign", "top");
    if (valign == "top") y -= by;
    else if (valign == "middle") y -= by + bh / 2;
    else if (valign == "bottom") y -= by + bh;
    else if (valign == "baseline") y -= pango_layout_get_baseline(layout.get()) / double(PANGO_SCALE);
    else fail("'valign' is top, middle, bottom or baseline");

    if (has(o, "shadow")) {
        const json& s = resolve(o["shadow"]);
        if (!s.is_object()) fail("'shadow' is {dx, dy, color}");
        cairo_new_path(cr);
        // The layout path starts at the current point, so the offset goes in here and no transform
        // is needed.
        cairo_move_to(cr, x + num(s, "dx", 0), y + num(s, "dy", 2));
        pango_cairo_layout_path(cr, layout.get());
        setPaint(cr, s.value("color", json("#00000055")));
        cairo_fill_preserve(cr);
        if (has(o, "stroke")) {
            strokeStyle(cr, o);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
    }
    // Outlined before the letters are filled, the reverse of shape(): an opaque fill covers the
    // inner half of the line, so the strokes of the glyphs keep their weight.
    if (has(o, "stroke")) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        pango_cairo_layout_path(cr, layout.get());
        setPaint(cr, o["stroke"]);
        strokeStyle(cr, o);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    // Letters are filled black by default; outlined text with empty insides needs "fill": "none".
    setPaint(cr, o.value("fill", json("#000000")));
    pango_cairo_show_layout(cr, layout.get());
    cairo_new_path(cr);
}

// Each dot takes four random numbers in a fixed order: x, y, radius, alpha. They are drawn even
// for a fixed radius or alpha, so changing those leaves the positions alone, and a higher count
// keeps the earlier dots. Reordering or adding a draw would change the picture of existing
// recipes.
void Painter::scatter(cairo_t* cr, const json& o) {
    SplitMix rng(static_cast<std::uint64_t>(num(o, "seed", 1)));
    const int count = static_cast<int>(num(o, "count"));
    if (!has(o, "area")) fail("missing 'area'");
    const json& area = resolve(o["area"]);
    if (!area.is_array() || area.size() != 4) fail("'area' is [x, y, w, h]");
    const double ax = num(area[0]), ay = num(area[1]), aw = num(area[2]), ah = num(area[3]);
    double r0 = 1, r1 = 1, a0 = 1, a1 = 1;
    // A pair is a range and one number a fixed value: for [2, 6] a draw of 0.25 gives 3.
    if (has(o, "radius")) pair(o["radius"], r0, r1);
    if (has(o, "alpha")) pair(o["alpha"], a0, a1);
    const std::string kind = str(o, "shape", "circle");
    if (kind != "circle" && kind != "square") fail("'shape' is circle or square");
    // Set once for the whole scatter, so a gradient runs across the area and not within each dot.
    setPaint(cr, o.value("fill", json("#000000")));
    for (int i = 0; i < count; ++i) {
        const double x = ax + rng.next() * aw, y = ay + rng.next() * ah;
        const double r = r0 + rng.next() * (r1 - r0), a = a0 + rng.next() * (a1 - a0);
        cairo_new_path(cr);
        if (kind == "circle") cairo_arc(cr, x, y, r, 0, 2 * std::numbers::pi);
        else cairo_rectangle(cr, x - r, y - r, 2 * r, 2 * r);
        // The dot serves as a clip because cairo_fill takes no separate alpha. A clip can only
        // shrink, so without the restore the second dot would show only where it overlaps the
        // first.
        cairo_save(cr);
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, a);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
}

}  // namespace imagetool
