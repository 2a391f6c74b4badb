#pragma once

#include "reference/product_base.h"

#include <QString>
#include <vector>

namespace darvela {

class Settings;

namespace reference {

// A row of the processing grid: its name, its value as shown, and the field number it stands
// for (0 for the standard row, which stands for Out).
struct ProcessingRow {
    QString name;
    QString value;
    int field = 0;
};

// Whether the grid shows preservation percentages (setting boolProcUseInBase exactly "True")
// or the gross mass that gives 100 g net.
bool preservationMode(const Settings& settings);
// The caption of the value column.
QString valueCaption(const Settings& settings);

// The stored percentage as shown in a mode; empty for Null, and in the gross mode for 0.
QString shownValue(const QVariant& stored, bool preservation);

// Show_Meh: twelve month rows for a seasonal product, else its variants in field order, else
// the standard row "(стандартн.)". Variants stored with gaps keep their field numbers.
std::vector<ProcessingRow> processingRows(const ProductRecord& p, bool preservation);

// What an operation of the processing grid did; a refusal comes with the message to show.
struct Outcome {
    bool done = true;
    QString message;
    QString title;
};

// The operations on the product with that code. Each reads the product anew and writes it in
// one step. Variants are renumbered without gaps whenever the set of variants changes.
class Processing {
public:
    Processing(ProductBase& products, Settings& settings);

    // Meh_Obr_Add: appends "очистка" with 100; the standard value first becomes "потери".
    Outcome add(int code);
    // Del_Meh_Obr on a row (its field number); with two variants the one left becomes Out.
    Outcome remove(int code, int field);
    // Def_Meh_Obr: the value of the variant becomes Out.
    Outcome makeStandard(int code, int field);
    // Commit of a name (column 1) or a value (column 2) typed for a row.
    Outcome setName(int code, int field, const QString& name);
    Outcome setValue(int code, int field, const QString& typed);

private:
    ProductBase& products_;
    Settings& settings_;
};

} // namespace reference
} // namespace darvela
