#pragma once

#include <QString>

namespace darvela::bench {

// What the large kitchen holds, so that the measurements can find their way in it.
struct LargeKitchenShape {
    static constexpr int Products = 5000;
    static constexpr int Recipes = 10000;
    static constexpr int BigGroup = 1000;  // dishes of the group that is added whole
    static constexpr int SmallGroup = 100; // and of the group it is compared with
    static constexpr int MenuRows = 1000000;
    static constexpr int RegisterRows = 30000;
    static constexpr int Points = 5;
    static constexpr int Days = 3650; // ten years of daily menus at the point of one history
};

// How the saved menus of a large kitchen are spread: one 30-dish menu a day in turn at each of
// the five points, or every day's menu at the first point, ten years of it.
enum class History { FivePoints, OnePoint };

// The table names of the two groups the group measurements add.
inline const char* const BigGroupTable = "big";
inline const char* const SmallGroupTable = "small";
QString bigGroupName();
QString smallGroupName();

// Makes a data folder of the large kitchen under `folder` unless one is complete there
// already: a text source in the sample's format, the data tool's create on it, and the saved
// menus and card register added in one transaction. The products and recipes are the same for
// either history. Throws darvela::Error on a failure. Gives the data folder.
QString ensureLargeKitchen(const QString& folder, const QString& sampleSource, History history);

// Makes the sample's data folder from its text source under `folder`, once.
QString ensureSampleKitchen(const QString& folder, const QString& sampleSource);

} // namespace darvela::bench
