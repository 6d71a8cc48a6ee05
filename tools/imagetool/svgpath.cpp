/*
 * Reads SVG path data from left to right and issues the matching Cairo path calls. The main loop
 * picks a command letter, or repeats the last one, and the command handler reads its numbers and
 * passes absolute coordinates to the line, curve and arc helpers. The reader keeps its own current
 * point, subpath start and last control points, because relative and smooth commands are worked
 * out from them. Bad data throws, and segments added before that stay in the context's path.
 */
#include "svgpath.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>
#include <string>

namespace imagetool {
namespace {

class PathReader {
public:
    PathReader(cairo_t* cr, std::string_view d) : cr_(cr), d_(d) {}

    // A letter sets the command; anything else leaves the position alone and repeats the last
    // command with new numbers. "M 0 0 10 0 10 10" is thus one move and two lines.
    void run() {
        char cmd = 0;
        for (;;) {
            skipSeparators();
            if (pos_ >= d_.size()) return;
            char c = d_[pos_];
            if (std::isalpha(static_cast<unsigned char>(c))) {
                cmd = c;
                ++pos_;
            } else if (cmd == 0) {
                fail("path data must start with a command");
            } else if (cmd == 'M') {
                cmd = 'L';  // further pairs after a move are lines
            } else if (cmd == 'm') {
                cmd = 'l';
            }
            command(cmd);
        }
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("path \"" + std::string(d_.substr(0, 60)) + "\": " + what + " at " +
                                 std::to_string(pos_));
    }

    void skipSeparators() {
        while (pos_ < d_.size() &&
               (std::isspace(static_cast<unsigned char>(d_[pos_])) || d_[pos_] == ','))
            ++pos_;
    }

    // strtod needs a terminated string, which a string_view does not promise, hence the copy. It
    // stops where the number ends, so "10-5" reads as 10 and then -5 with no separator.
    double number() {
        skipSeparators();
        std::string rest(d_.substr(pos_, 40));
        char* end = nullptr;
        double v = std::strtod(rest.c_str(), &end);
        if (end == rest.c_str()) fail("number expected");
        pos_ += static_cast<std::size_t>(end - rest.c_str());
        return v;
    }

    // Takes exactly one character, since flags may be packed against what follows: "0110" yields
    // the flags 0 and 1 and then the number 10. number() would swallow all four digits.
    bool flag() {
        skipSeparators();
        if (pos_ < d_.size() && (d_[pos_] == '0' || d_[pos_] == '1')) return d_[pos_++] == '1';
        fail("arc flag 0 or 1 expected");
    }

    void command(char cmd) {
        const bool rel = std::islower(static_cast<unsigned char>(cmd));
        // The origin is fixed before any number is read, so all points of a relative curve count
        // from the command's start, not from the preceding control point.
        const double ox = rel ? x_ : 0, oy = rel ? y_ : 0;
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        // A smooth command mirrors a control point only if the command just before was of the same
        // family; any other command clears the memory.
        if (up != 'S' && up != 'C') haveCubic_ = false;
        if (up != 'T' && up != 'Q') haveQuad_ = false;
        switch (up) {
        case 'M': {
            x_ = ox + number();
            y_ = oy + number();
            startX_ = x_;
            startY_ = y_;
            cairo_move_to(cr_, x_, y_);
            break;
        }
        case 'L': {
            x_ = ox + number();
            y_ = oy + number();
            lineTo();
            break;
        }
        case 'H': x_ = ox + number(); lineTo(); break;
        case 'V': y_ = oy + number(); lineTo(); break;
        case 'C': {
            // Separate declarators are evaluated in order. As arguments of one call, the number()
            // reads could happen in any order and mix up the coordinates.
            double x1 = ox + number(), y1 = oy + number();
            double x2 = ox + number(), y2 = oy + number();
            double x = ox + number(), y = oy + number();
            cubic(x1, y1, x2, y2, x, y);
            break;
        }
        case 'S': {
            // Mirrors the last control point about the current point: at 40,0 with control 30,10
            // the new one is 50,-10. With no cubic before, it falls on the current point.
            double x1 = haveCubic_ ? 2 * x_ - cx_ : x_, y1 = haveCubic_ ? 2 * y_ - cy_ : y_;
            double x2 = ox + number(), y2 = oy + number();
            double x = ox + number(), y = oy + number();
            cubic(x1, y1, x2, y2, x, y);
            break;
        }
        case 'Q': {
            double qx = ox + number(), qy = oy + number();
            double x = ox + number(), y = oy + number();
            quad(qx, qy, x, y);
            break;
        }
        case 'T': {
            double qx = haveQuad_ ? 2 * x_ - qx_ : x_, qy = haveQuad_ ? 2 * y_ - qy_ : y_;
            double x = ox + number(), y = oy + number();
            quad(qx, qy, x, y);
            break;
        }
        case 'A': {
            double rx = number(), ry = number(), phi = number();
            bool large = flag(), sweep = flag();
            double x = ox + number(), y = oy + number();
            arc(rx, ry, phi, large, sweep, x, y);
            break;
        }
        // The current point returns to the subpath's start, so after "M 10 10 h 5 v 5 z" a
        // following "l 5 0" ends at 15,10.
        case 'Z':
            cairo_close_path(cr_);
            x_ = startX_;
            y_ = startY_;
            break;
        default: fail(std::string("unknown command '") + cmd + "'");
        }
    }

    void lineTo() {
        ensureStart();
        cairo_line_to(cr_, x_, y_);
    }

    // Without a current point Cairo would begin a curve at its first control point. The curve and
    // arc helpers call this before changing x_ and y_, so that the segment begins at the old
    // position.
    void ensureStart() {
        if (!cairo_has_current_point(cr_)) cairo_move_to(cr_, x_, y_);
    }

    void cubic(double x1, double y1, double x2, double y2, double x, double y) {
        ensureStart();
        cairo_curve_to(cr_, x1, y1, x2, y2, x, y);
        cx_ = x2;
        cy_ = y2;
        haveCubic_ = true;
        x_ = x;
        y_ = y;
    }

    void quad(double qx, double qy, double x, double y) {
        ensureStart();
        // Cairo has only cubics, so each control point is placed two thirds of the way from an end
        // to the quadratic one. From 20,0 through 30,10 to 40,0 they are about 26.67,6.67 and
        // 33.33,6.67. The original control is what gets stored, so a chain of T commands keeps
        // mirroring it.
        cairo_curve_to(cr_, x_ + 2.0 / 3.0 * (qx - x_), y_ + 2.0 / 3.0 * (qy - y_),
                       x + 2.0 / 3.0 * (qx - x), y + 2.0 / 3.0 * (qy - y), x, y);
        qx_ = qx;
        qy_ = qy;
        haveQuad_ = true;
        x_ = x;
        y_ = y;
    }

    // Endpoint to centre parametrisation, as the SVG specification's implementation notes give it.
    void arc(double rx, double ry, double phiDeg, bool large, bool sweep, double x, double y) {
        ensureStart();
        const double x1 = x_, y1 = y_;
        x_ = x;
        y_ = y;
        // An arc between equal points draws nothing, and a zero radius below becomes a straight
        // line; both would otherwise lead to divisions by zero.
        if (x1 == x && y1 == y) return;
        rx = std::fabs(rx);
        ry = std::fabs(ry);
        if (rx == 0 || ry == 0) {
            cairo_line_to(cr_, x, y);
            return;
        }
        const double phi = phiDeg * std::numbers::pi / 180.0;
        const double cs = std::cos(phi), sn = std::sin(phi);
        const double dx = (x1 - x) / 2, dy = (y1 - y) / 2;
        const double x1p = cs * dx + sn * dy, y1p = -sn * dx + cs * dy;
        const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
        // Radii too small to span the endpoints grow just enough: radius 5 for points 20 apart
        // gives lambda 4 and radius 10, with the centre at the midpoint. Rounding may then push
        // num slightly below zero, hence the max.
        if (lambda > 1) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
        const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
        double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
        // Two centres fit, and the sign picks one. From 10,0 to 0,10 with radius 10, large 0 and
        // sweep 1 give centre 0,0; equal flags give 10,10.
        if (large == sweep) coef = -coef;
        const double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
        const double cx = cs * cxp - sn * cyp + (x1 + x) / 2;
        const double cy = sn * cxp + cs * cyp + (y1 + y) / 2;
        const double t1 = std::atan2((y1p - cyp) / ry, (x1p - cxp) / rx);
        const double t2 = std::atan2((-y1p - cyp) / ry, (-x1p - cxp) / rx);
        double dt = t2 - t1;
        // atan2 angles wrap at 180 degrees, so the difference is moved to the side that sweep asks
        // for: from 170 to -170 it is -340, which becomes 20 with sweep and stays -340 without.
        if (sweep && dt < 0) dt += 2 * std::numbers::pi;
        if (!sweep && dt > 0) dt -= 2 * std::numbers::pi;

        // The ellipse is a unit circle drawn under a changed matrix. Cairo transforms points as
        // they are added, so restoring the matrix keeps the shape, and later segments and the
        // stroke are not distorted.
        cairo_matrix_t saved;
        cairo_get_matrix(cr_, &saved);
        cairo_translate(cr_, cx, cy);
        cairo_rotate(cr_, phi);
        cairo_scale(cr_, rx, ry);
        if (dt >= 0) cairo_arc(cr_, 0, 0, 1, t1, t1 + dt);
        else cairo_arc_negative(cr_, 0, 0, 1, t1, t1 + dt);
        cairo_set_matrix(cr_, &saved);
    }

    cairo_t* cr_;
    std::string_view d_;
    std::size_t pos_ = 0;
    double x_ = 0, y_ = 0, startX_ = 0, startY_ = 0;
    // Last cubic and quadratic control points in absolute coordinates, meaningful only while the
    // matching flag below is set.
    double cx_ = 0, cy_ = 0, qx_ = 0, qy_ = 0;
    bool haveCubic_ = false, haveQuad_ = false;
};

}  // namespace

void appendSvgPath(cairo_t* cr, std::string_view d) { PathReader(cr, d).run(); }

}  // namespace imagetool
