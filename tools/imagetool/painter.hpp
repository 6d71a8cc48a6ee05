// Runs a recipe's list of drawing operations on a Cairo context (the format is in README.md).
#pragma once

#include "expr.hpp"
#include "fonts.hpp"

#include <cairo.h>
#include <nlohmann/json.hpp>

namespace imagetool {

class Painter {
public:
    // defs: the recipe file's named operation lists, for "use".
    Painter(Fonts& fonts, const nlohmann::json& defs) : fonts_(fonts), defs_(defs) {}

    // Throws std::runtime_error naming the failing operation, e.g. "op 3 (group) > op 1 (text): ...".
    void run(cairo_t* cr, const nlohmann::json& ops);

    // A paint: "#RRGGBB", "#RRGGBBAA", "none", or a linear / radial gradient object.
    void setPaint(cairo_t* cr, const nlohmann::json& paint);

private:
    void op(cairo_t* cr, const nlohmann::json& op);
    void group(cairo_t* cr, const nlohmann::json& op, const nlohmann::json& ops);
    void transform(cairo_t* cr, const nlohmann::json& op);
    bool shapePath(cairo_t* cr, const nlohmann::json& op);
    void shape(cairo_t* cr, const nlohmann::json& op);
    void text(cairo_t* cr, const nlohmann::json& op);
    void scatter(cairo_t* cr, const nlohmann::json& op);
    void strokeStyle(cairo_t* cr, const nlohmann::json& op);

    const nlohmann::json& resolve(const nlohmann::json& v) const;
    bool has(const nlohmann::json& op, const char* key) const;
    double num(const nlohmann::json& v) const;
    double num(const nlohmann::json& op, const char* key) const;
    double num(const nlohmann::json& op, const char* key, double fallback) const;
    std::string str(const nlohmann::json& op, const char* key, const std::string& fallback) const;
    void pair(const nlohmann::json& v, double& a, double& b) const;

    Fonts& fonts_;
    const nlohmann::json& defs_;
    Vars vars_;
    int depth_ = 0;
};

}  // namespace imagetool
