#pragma once

// The costing card's steps, one function each, for CostingCard::Preview_Calc.

#include "core/context.h"
#include "documents/costing_card.h"
#include "documents/excel.h"
#include "platform/error.h"
#include "platform/prompts.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace darvela {

// The cells of a card's body by place; a later put replaces an earlier one.
class CardCells {
public:
    void put(int row, int column, const spreadsheet::Cell& cell) { cells_[{column, row}] = cell; }

    // Where nothing occupies the rectangle that the cells span, as is usual
    // below its heading, they go in one call and the office fits the rows' heights once: a
    // card then costs little more than its template. Else each column's runs go on their own,
    // and the template's cells between them stay as they are.
    void write(spreadsheet::Sheet& sheet,
               const std::function<bool(const spreadsheet::CellRange&)>& occupied) const;

private:
    std::map<std::pair<int, int>, spreadsheet::Cell> cells_; // by column, then row
};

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

// What a card needs to know of its template's sheet before writing on it: where the template
// holds something of its own and how wide its columns are. That is the same for every card of
// an export, so it is read once, from the first card's workbook as the template made it.
class CardTemplate {
public:
    // Starts anew when the template is another, or has changed since.
    void use(const QString& path);
    // Reads where the template holds something, before the card writes on the sheet.
    void learn(spreadsheet::Sheet& sheet);
    // Whether the template holds something within the range; so it is taken when learn()
    // failed.
    bool holds(const spreadsheet::CellRange& range) const;
    // Whether the template's cell shows what the cell would hold: nothing, or that text.
    bool shows(spreadsheet::Sheet& sheet, const spreadsheet::CellRange& at,
               const spreadsheet::Cell& cell);
    // The width of the columns, in characters of the standard font.
    double width(spreadsheet::Sheet& sheet, int firstColumn, int lastColumn);
    // Whether the template's row keeps a height of its own.
    bool fixedHeight(spreadsheet::Sheet& sheet, int row);
    // The merged area that holds the cell, as the template has it.
    spreadsheet::CellRange mergedArea(spreadsheet::Sheet& sheet, int row, int column);

private:
    QString path_;
    QDateTime modified_;
    std::optional<QList<spreadsheet::CellRange>> content_;
    std::map<int, double> widths_;
    std::map<std::pair<int, int>, spreadsheet::CellRange> merged_;
    std::map<int, bool> fixedHeights_;
    std::map<std::pair<int, int>, QString> texts_; // plain texts of cells, "" for others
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
