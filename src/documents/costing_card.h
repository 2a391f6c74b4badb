#pragma once

#include "platform/spreadsheet/workbook.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace darvela {

struct Context;
class Excel;
class CardTemplate;

// A card's file name from the dish name: the characters a file system refuses or a shell would
// read removed, no leading dots, within the length a file name may have, never empty, always
// ending ".xls".
QString cardFileName(const QString& dishName);

// Format(value, "#.##"): at most two decimals, no zero before the comma, the comma kept after
// a whole number ("10,", ",5", "12,35").
QString formatHashDecimals(double value);

// Preview_Calc: the costing card of one dish on a new workbook made from calc.xlt.
class CostingCard {
public:
    CostingCard(Context& context, Excel& excel) : context_(context), excel_(excel) {}

    struct Outcome {
        bool noTemplate = false; // calc.xlt is missing or damaged; the user has been told
        bool opened = false;     // the template was opened
        std::optional<spreadsheet::Workbook> book; // the card's workbook, unless saved
        QString savedPath;                         // folder mode: the file, when stored
        bool saved = false;
        int errors = 0; // Err_Count: the steps that failed and were reported
        // Folder mode: the failed steps' texts, for the batch to say once in its summary
        // rather than in a box per card.
        QStringList failures;
    };

    // lngBl names the dish's list of product lines. With a folder the card is stored there as
    // fileName (cardFileName of the dish name when empty) and its workbook closed; the folder
    // text gets a final "\" as the caller sees it. An office that has gone or cannot be reached
    // is the one error that stops the card: it reaches the caller.
    Outcome Preview_Calc(int lngBl, const QDate& datDate, double dDopNac, const QString& sNumRaskl,
                         bool bShowExcel, QString& sFld, const QString& fileName = {});

private:
    Context& context_;
    Excel& excel_;
    // What the cards learn of their template, kept for the later cards of one command.
    std::shared_ptr<CardTemplate> template_;
};

} // namespace darvela
