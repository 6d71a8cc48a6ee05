// Variables and small arithmetic expressions used by recipe values.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace imagetool {

// A stack of variable frames: `use` and `repeat` push one, inner names hide outer ones.
class Vars {
public:
    void push(std::map<std::string, nlohmann::json> frame) { frames_.push_back(std::move(frame)); }
    void pop() { frames_.pop_back(); }
    // Null when no frame holds the name.
    const nlohmann::json* find(const std::string& name) const;

private:
    std::vector<std::map<std::string, nlohmann::json>> frames_;
};

// Evaluates e.g. "40 + i * 12.5" or "cos(i * 30) * r". Names are variables (a leading '$' is
// allowed); functions: sin, cos (degrees), sqrt, abs, floor, min, max. Throws std::runtime_error.
double evalExpr(std::string_view text, const Vars& vars);

}  // namespace imagetool
