#pragma once

#include "core/records.h"

#include <QString>
#include <utility>
#include <vector>

namespace darvela::testing {

// A recipe card line written as the reader leaves it: code, parent code, yield and the
// composition values by name ("En" the energy value).
struct CardLine {
    QString kod;
    QString parent;
    QString out;
    double brutto = 0;
    double netto = 0;
    std::vector<std::pair<const char*, double>> values = {};
    QString fullName = {};
};

inline double& member(clsProds& r, const char* name) {
    const QString n = QString::fromUtf8(name);
    return n == QStringLiteral("En") ? r.En : r.value(hs::index(n));
}

inline double member(const clsProds& r, const char* name) {
    const QString n = QString::fromUtf8(name);
    return n == QStringLiteral("En") ? r.En : r.value(hs::index(n));
}

inline clsProds& addLine(colBludo& card, const CardLine& l) {
    clsProds& r = card.Add();
    r.Kod = l.kod;
    r.ID_Prod = l.parent;
    r.out = l.out;
    r.Brutto = l.brutto;
    r.Netto = l.netto;
    r.FullName = l.fullName.isEmpty() ? l.kod : l.fullName;
    for (const auto& [name, v] : l.values)
        member(r, name) = v;
    return r;
}

} // namespace darvela::testing
