#pragma once

// The costing card's steps, one function each, for CostingCard::Preview_Calc.

#include "core/context.h"
#include "documents/card_template.h"
#include "documents/costing_card.h"
#include "documents/excel.h"
#include "platform/error.h"
#include "platform/prompts.h"

#include <QDate>
#include <QString>
#include <optional>

namespace darvela {

// Where the card's items go (step 1): cell addresses, columns and the numbers it works with.
struct CardLayout {
    QString sNameOrg, sNamePOP, sTitleCard, sNumCard, sNumCalc, sNameCard, sRask, sDay, sMonth,
        sYear, sDateStamp;
    int lFSTr = 0, lNum = 0, lName = 0, lNorm = 0, lPrice = 0, lSumm = 0;
    double dSumm = 0, dKoefPrice = 0;

    int r(int x) const { return lFSTr + x; }
};

// The rows below the product rows, as placed by the totals.
struct CardTail {
    int firstTotal = 0;
    int yieldRow = 0;
    int firstSignature = 0;
};

// One card in the making: the settings it reads and the steps that report and count their
// failures. Each member is one of the card's numbered steps.
class CardWriter {
public:
    // quiet: failures are gathered into the outcome instead of being shown.
    CardWriter(Context& context, CardTemplate& templ, CostingCard::Outcome& out, bool quiet)
        : context_(context), template_(templ), out_(out), quiet_(quiet) {}

    QString calc(const char* key, const char* fallback) const {
        return context_.settings.Get_Reg(Settings::Calc, QString::fromUtf8(key),
                                         QString::fromUtf8(fallback));
    }

    // Every failing step is reported and counted; the card goes on with the next one. Only an
    // office that has gone stops it.
    template <class F> void step(F&& f) {
        try {
            f();
        } catch (const Error& e) {
            if (officeLost(e))
                throw;
            ++out_.errors;
            if (quiet_) {
                out_.failures << e.description();
                return;
            }
            context_.prompts.message(QStringLiteral("Возникла ошибка: ") + e.description(),
                                     Prompts::Icon::Critical, QStringLiteral("Дарвела"));
        }
    }

    CardLayout readLayout();
    QDate cardDate(const clsProds* first, const QDate& datDate);
    std::optional<spreadsheet::Workbook> openTemplate(Excel& excel, const QString& templ);
    void writeHeading(spreadsheet::Sheet& sheet, const CardLayout& l, const clsProds* first,
                      const QDate& cardDate, const QString& sNumRaskl);
    std::optional<double> recalculationUnit();
    double putProductRows(CardCells& body, const CardLayout& l, const colBludo& lines,
                          std::optional<double> koef, double T);
    void frameProductRows(spreadsheet::Sheet& sheet, const CardLayout& l, int n);
    CardTail putTotals(CardCells& body, const CardLayout& l, int n, double T, double dDopNac,
                       const clsProds* first);
    void writeBody(spreadsheet::Sheet& sheet, const CardCells& body, const CardLayout& l,
                   const CardTail& t);
    void wrapLongNames(spreadsheet::Sheet& sheet, const CardLayout& l, const colBludo& lines);
    void store(spreadsheet::Workbook& book, QString& sFld, const QString& name);

private:
    // Whether the template or the card's heading holds something within the range.
    bool occupied(const spreadsheet::CellRange& range) const;

    Context& context_;
    CardTemplate& template_;
    CostingCard::Outcome& out_;
    bool quiet_;
    QList<spreadsheet::CellRange> written_; // the heading's cells
};

} // namespace darvela
