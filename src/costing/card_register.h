#pragma once

#include "platform/database.h"

#include <QDateTime>
#include <QString>

namespace darvela {

namespace costing {

// The register of costing cards, "Реестр_Калькуляций" of the costing base. All registrations
// of one card name share a card code; each gets the next calculation number of that card.

// Open_Reestr_Calc: the registrations of one card name ("" for every card), in date order when
// ordered, else in stored order. The name is bound, so any character may occur in it.
Rows Open_Reestr_Calc(Database& costing, const QString& name, bool ordered);

// Max_Kod_Karty: the largest card code, 0 for an empty register.
int Max_Kod_Karty(Database& costing);

// Add_Card_To_Reestr: appends one registration of the name at `now`, in one transaction, so
// that two running copies never give out the same card code or calculation number. Answers
// card code, calculation number, row code, its date and the date of the card's first
// registration ("" for a first one), joined by "<Str>".
QString Add_Card_To_Reestr(Database& costing, const QString& name,
                           const QDateTime& now = QDateTime::currentDateTime());

} // namespace costing
} // namespace darvela
