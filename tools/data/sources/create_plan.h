#pragma once

#include "data/sources/kitchen_source.h"

#include <QString>
#include <QTextStream>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// What create makes of a source: the files to write, read and checked before any is written.
namespace darvela::data {

// One file to make: where it goes, and how.
struct Output {
    QString path;
    std::function<void(const QString&)> write;
};

struct CreatePlan {
    QString source, target, bases;
    QString productFile, costingFile, mainDishFile;
    std::shared_ptr<ProductBase> products; // the source's, for a new product base
    std::shared_ptr<ProductBase> known;    // those the recipes are checked against
    std::shared_ptr<CostingBase> costing;  // the main costing base of the source
    std::vector<Output> outputs;
    std::vector<std::pair<QString, std::shared_ptr<DishBase>>> dishOutputs;
    std::vector<std::pair<QString, std::shared_ptr<CostingBase>>> costingOutputs;
};

// The warnings of a source without faults: what the kitchen lacks for each base made now.
void warnOfGaps(const CreatePlan& plan, const Problems& problems, QTextStream& err);

} // namespace darvela::data
