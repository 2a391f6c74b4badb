#pragma once

#include "data/sources/csv_file.h"
#include "data/sources/kitchen_source.h"

#include <QString>
#include <optional>
#include <set>

// What a data folder already holds, as far as a re-make must agree with it: the products of its
// product base, the products that its costing base prices, and the key of its dish bases.
namespace darvela::data {

// The products of the product base at path (code and names); a base that cannot be read is
// reported.
std::optional<ProductBase> readFolderProducts(const QString& hostPath, Problems& problems);

// The products that have a price row (one with a supplier) in the costing base at path; nothing
// when the base cannot be read.
std::optional<std::set<int>> pricedProducts(const QString& hostPath);

// The key that the dish base at path was encoded with, told from its element codes, which begin
// with "bld", "pro" or "pfx"; nothing when the base holds none or cannot be read.
std::optional<int> dishBaseKey(const QString& hostPath);

} // namespace darvela::data
