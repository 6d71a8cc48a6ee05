/*
 * Evaluates arithmetic text by recursive descent, straight to a double with no syntax tree in
 * between. evalExpr() builds a Parser for one text; sum(), product(), unary() and primary() call
 * one another from loosest to tightest binding and share the cursor pos_. Names are looked up
 * through Vars, and a variable holding text is evaluated by a fresh Parser over the same Vars.
 * Errors leave through fail(), which quotes the whole expression.
 */
#include "expr.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace imagetool {

// Searches from the newest frame back to the oldest, which is what makes inner names hide outer
// ones. The pointer refers to the value inside its frame, so it must not be used after that frame
// is popped.
const nlohmann::json* Vars::find(const std::string& name) const {
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
        auto found = it->find(name);
        if (found != it->end()) return &found->second;
    }
    return nullptr;
}

namespace {

class Parser {
public:
    Parser(std::string_view text, const Vars& vars) : text_(text), vars_(vars) {}

    double parse() {
        double v = sum();
        skipSpace();
        // Text left over after a full sum is an error: "2 3" stops at the 3 instead of yielding 2.
        if (pos_ != text_.size()) fail("unexpected '" + std::string(1, text_[pos_]) + "'");
        return v;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("expression \"" + std::string(text_) + "\": " + what);
    }

    void skipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }

    bool eat(char c) {
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Looping instead of recursing keeps equal operators left to right: "10 - 4 - 3" is (10 - 4) -
    // 3 = 3.
    double sum() {
        double v = product();
        for (;;) {
            if (eat('+')) v += product();
            else if (eat('-')) v -= product();
            else return v;
        }
    }

    double product() {
        double v = unary();
        for (;;) {
            if (eat('*')) v *= unary();
            else if (eat('/')) v /= unary();
            else if (eat('%')) v = std::fmod(v, unary());
            else return v;
        }
    }

    double unary() {
        if (eat('-')) return -unary();
        if (eat('+')) return unary();
        return primary();
    }

    double primary() {
        skipSpace();
        if (eat('(')) {
            double v = sum();
            if (!eat(')')) fail("missing ')'");
            return v;
        }
        if (pos_ >= text_.size()) fail("unexpected end");
        char c = text_[pos_];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return number();
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$') return name();
        fail("unexpected '" + std::string(1, c) + "'");
    }

    // Takes digits and dots without a sign, which unary() has already consumed. Exponents are not
    // read: "1e3" stops after the 1, and parse() then rejects the 'e'.
    double number() {
        std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.'))
            ++pos_;
        try {
            return std::stod(std::string(text_.substr(start, pos_ - start)));
        } catch (const std::exception&) {
            fail("bad number");
        }
    }

    double name() {
        if (text_[pos_] == '$') ++pos_;
        std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        std::string id(text_.substr(start, pos_ - start));
        if (id.empty()) fail("missing name after '$'");
        // The parenthesis decides between call and variable, so a variable named "min" stays
        // usable beside the function.
        if (eat('(')) return call(id);
        const nlohmann::json* v = vars_.find(id);
        if (!v) fail("unknown variable '" + id + "'");
        if (v->is_number()) return v->get<double>();
        // Text is evaluated as a unit, as if in parentheses: with a = "1 + 2", "a * 2" gives 6,
        // not 5.
        if (v->is_string()) return evalExpr(v->get<std::string>(), vars_);
        fail("variable '" + id + "' is not a number");
    }

    double call(const std::string& fn) {
        std::vector<double> args;
        if (!eat(')')) {
            do args.push_back(sum());
            while (eat(','));
            if (!eat(')')) fail("missing ')' after arguments of " + fn);
        }
        // Must run before args is indexed, because the list may hold fewer values than the
        // function reads.
        auto want = [&](std::size_t n) {
            if (args.size() != n) fail(fn + " takes " + std::to_string(n) + " argument(s)");
        };
        constexpr double deg = std::numbers::pi / 180.0;
        if (fn == "sin") { want(1); return std::sin(args[0] * deg); }
        if (fn == "cos") { want(1); return std::cos(args[0] * deg); }
        if (fn == "sqrt") { want(1); return std::sqrt(args[0]); }
        if (fn == "abs") { want(1); return std::fabs(args[0]); }
        if (fn == "floor") { want(1); return std::floor(args[0]); }
        if (fn == "min") { want(2); return std::min(args[0], args[1]); }
        if (fn == "max") { want(2); return std::max(args[0], args[1]); }
        fail("unknown function '" + fn + "'");
    }

    std::string_view text_;
    const Vars& vars_;
    std::size_t pos_ = 0;
};

}  // namespace

double evalExpr(std::string_view text, const Vars& vars) { return Parser(text, vars).parse(); }

}  // namespace imagetool
