// The price calculator's content files: sizes, values and the row relation between them.
// Wheel row k shows names entry 33-k (en), 65-k (es) or 97-k (pt) and prices with entry k of
// the rates and symbols, so the files only work together when those entries are one currency.
#include "resource_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

using nlohmann::json;
using resource_test::readJson;
using resource_test::resourcePath;

namespace {

class ResourceCurrencyData : public ::testing::Test {
protected:
    void SetUp() override {
        names = readJson(resourcePath("data/currencyNames.json"));
        rates = readJson(resourcePath("data/currency.json"));
        symbols = readJson(resourcePath("data/currencySymbols.json"));
    }

    // Entries count from 1, as the content files are described.
    std::string name(int entry) const { return names.at(static_cast<std::size_t>(entry - 1)).get<std::string>(); }
    double rate(int row) const { return rates.at(static_cast<std::size_t>(row - 1)).get<double>(); }
    std::string symbol(int row) const { return symbols.at(static_cast<std::size_t>(row - 1)).get<std::string>(); }

    json names, rates, symbols;
};

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

TEST_F(ResourceCurrencyData, FilesHoldCompleteBlocksOfValidEntries) {
    ASSERT_TRUE(names.is_array());
    ASSERT_TRUE(rates.is_array());
    ASSERT_TRUE(symbols.is_array());
    ASSERT_EQ(names.size(), 96u);
    ASSERT_EQ(rates.size(), 32u);
    ASSERT_EQ(symbols.size(), 32u);

    for (int block = 0; block < 3; ++block) {
        std::set<std::string> seen;
        for (int i = 1; i <= 32; ++i) {
            const json& n = names[static_cast<std::size_t>(block * 32 + i - 1)];
            ASSERT_TRUE(n.is_string()) << "names entry " << block * 32 + i;
            EXPECT_FALSE(n.get<std::string>().empty()) << "names entry " << block * 32 + i;
            EXPECT_TRUE(seen.insert(n.get<std::string>()).second)
                << "names entry " << block * 32 + i << " repeats \"" << n.get<std::string>() << "\" in its block";
        }
    }
    std::set<std::string> seenSymbols;
    for (int k = 1; k <= 32; ++k) {
        const json& r = rates[static_cast<std::size_t>(k - 1)];
        ASSERT_TRUE(r.is_number()) << "rate entry " << k;
        EXPECT_GT(r.get<double>(), 0) << "rate entry " << k;
        const json& s = symbols[static_cast<std::size_t>(k - 1)];
        ASSERT_TRUE(s.is_string()) << "symbol entry " << k;
        EXPECT_FALSE(s.get<std::string>().empty()) << "symbol entry " << k;
        // Two rows with one symbol would show two currencies' prices alike.
        EXPECT_TRUE(seenSymbols.insert(s.get<std::string>()).second) << "symbol entry " << k << " repeats";
    }
}

// Anchor currencies spread over the wheel: each symbol's row must show that currency's name in
// all three blocks and carry a rate in that currency's range. A shifted, unreversed or
// misordered file fails here.
TEST_F(ResourceCurrencyData, EachRowPairsNamesWithItsRateAndSymbol) {
    struct Anchor {
        const char* symbol;
        double minRate, maxRate;
        const char* en;
        const char* es;
        const char* pt;
    };
    const Anchor anchors[] = {
        {"US$", 1, 1, "dollar", "dólar", "dólar"},
        {"€", 0.6, 1.2, "euro", "euro", "euro"},
        {"R$", 2, 10, "real", "real", "real"},
        {"MX$", 10, 30, "mexican", "mexicano", "mexicano"},
        {"£", 0.5, 1.1, "pound", "libra", "libra"},
        {"JP¥", 80, 250, "yen", "yen", "iene"},
        {"₩", 900, 2000, "won", "won", "won"},
        {"E£", 15, 100, "egyptian", "egipcia", "egípcia"},
    };
    for (const Anchor& a : anchors) {
        SCOPED_TRACE(a.symbol);
        int row = 0;
        for (int k = 1; k <= 32; ++k)
            if (symbol(k) == a.symbol) row = k;
        ASSERT_NE(row, 0) << "no row has this symbol";
        EXPECT_GE(rate(row), a.minRate) << "row " << row;
        EXPECT_LE(rate(row), a.maxRate) << "row " << row;
        EXPECT_NE(lower(name(33 - row)).find(a.en), std::string::npos) << name(33 - row);
        EXPECT_NE(lower(name(65 - row)).find(a.es), std::string::npos) << name(65 - row);
        EXPECT_NE(lower(name(97 - row)).find(a.pt), std::string::npos) << name(97 - row);
    }
    // The wheel opens on row 1: the US dollar, priced at the dollar factors themselves.
    EXPECT_EQ(symbol(1), "US$");
    EXPECT_EQ(rate(1), 1.0);
}

// The wheel shows names and the prices show symbols in the body font; a glyph it lacks would
// show as a box on the phone.
TEST_F(ResourceCurrencyData, BodyFontHasEveryCharacterOfNamesAndSymbols) {
    resource_test::FontCoverage body(resourcePath("subtitles.ttf"));
    ASSERT_TRUE(body.loaded());
    for (const json& n : names) EXPECT_EQ(body.missing(n.get<std::string>()), "") << n.get<std::string>();
    for (const json& s : symbols) EXPECT_EQ(body.missing(s.get<std::string>()), "") << s.get<std::string>();
}

TEST(ResourceSettingsCopy, IsTheNotYetSetMarker) {
    EXPECT_EQ(readJson(resourcePath("data/settings.json")), json::parse(R"(["nonset"])"));
}

}  // namespace
