#pragma once

#include "data/sources/kitchen_source.h"

#include <QString>

namespace darvela {
class ValueCodec;
}

// Writes one base from its checked source. Each file is made whole under a hidden temporary
// name beside its place and renamed into it at the end, so that a failure leaves no half
// base behind and an existing file is never replaced.
namespace darvela::data {

void writeProductBase(const QString& hostPath, const ProductBase& products);
void writeCostingBase(const QString& hostPath, const CostingBase& costing);
void writeDishBase(const QString& hostPath, const DishBase& dishes, const ValueCodec& codec);
// Copies a file the same way.
void copyWhole(const QString& fromHostPath, const QString& toHostPath);

} // namespace darvela::data
