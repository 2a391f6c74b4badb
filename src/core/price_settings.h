#pragma once

namespace darvela {

// A setting of section Calc that enters a price or a weight, with the values that make sense
// for it. Beyond them a figure is one that no grid, card or base can hold (a markup of
// 1e308 %), or one that nobody could sign (a norm in units of 0 or of -1000 grams). Every
// reader takes such a setting through Settings::priced(), so that all windows and documents
// use one value for it.
struct PriceSetting {
    const char* key;
    const char* fallback; // the default, also what stands in for a value beyond sense
    double least;
    double most;
    const char* unit; // of the figures in a report: "%", "г", or "" for a code
    // A text that is no number stands for the default, unless the readers give it a meaning of
    // their own: then it stands for `noNumber`, which `noNumberMeans` tells the user.
    const char* noNumber = nullptr;
    const char* noNumberMeans = nullptr;

    // Whether the figure makes sense for the setting: the one bound that the readers and the
    // settings window both keep.
    constexpr bool admits(double v) const { return v >= least && v <= most; }
};

namespace priceSettings {

// The global markup, which the price rule adds to every product price.
inline constexpr PriceSetting GlobalNac{"GlobalNac", "0", -100, 10000, "%"};
// The VAT rate. The card and the preliminary costing leave out the VAT row for a rate that is
// no number, as they always have.
inline constexpr PriceSetting dNDS{"dNDS", "18", 0, 100, "%", "", "НДС не начисляется."};
// The VAT switch, a check box's state read as a whole number: 0, 1, or 2 for a grayed box.
// Only 1 adds VAT; a state beyond the three would overflow or switch VAT at random.
inline constexpr PriceSetting bNDS{"bNDS", "0", 0, 2, ""};
// The mass unit of the card's norm and price columns, in grams: from the gram to the tonne.
inline constexpr PriceSetting dKoefPrice{"dKoefPrice", "1", 1, 1000000, "г"};
// The unit a recalculated price is given for: an ID of the units table, 0 for none.
inline constexpr PriceSetting lCodeReCalc{"lCodeReCalc", "0", 0, 2147483647, ""};
// What the card adds to the cost of one dish, in roubles.
inline constexpr PriceSetting dSumm{"dSumm", "0", -1000000, 1000000, "руб."};

} // namespace priceSettings
} // namespace darvela
