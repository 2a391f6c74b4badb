#include "documents/costing_card.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/helpers.h"
#include "documents/excel.h"
#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <map>

namespace darvela {

using spreadsheet::Cell;
using spreadsheet::CellRange;
using spreadsheet::Sheet;
using spreadsheet::Workbook;

namespace {

// A file name may hold 255 bytes; room is left for " (99)" and ".xls".
constexpr int MaxNameBytes = 240;

Error notANumber(const QString& key, const QString& value) {
    return Error(errc::TypeMismatch,
                 QStringLiteral("Значение \"%1\" настройки %2 не является числом").arg(value, key));
}

double number(const QString& key, const QString& value) {
    const auto n = numbers::parse(value);
    if (!n)
        throw notANumber(key, value);
    return *n;
}

int whole(const QString& key, const QString& value) {
    return numbers::toInt32(number(key, value));
}

int letterColumn(const QString& key, const QString& letters) {
    const int c = spreadsheet::columnNumber(letters.trimmed());
    if (c < 1)
        throw Error(
            spreadsheet::errc::BadAddress,
            QStringLiteral("Значение \"%1\" настройки %2 не является столбцом").arg(letters, key));
    return c;
}

// "=" and the text between double quotes, with its own quotes doubled.
QString textFormula(const QString& text) {
    QString q = text;
    q.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("=\"") + q + u'"';
}

bool isZeroDate(const QDate& d) {
    return d == QDate(1899, 12, 30);
}

// The cells of a card's body by place; a later put replaces an earlier one.
class CardCells {
public:
    void put(int row, int column, const Cell& cell) { cells_[{column, row}] = cell; }

    // Where the template holds nothing in the rectangle that the cells span, as is usual
    // below its heading, they go in one call and the office fits the rows' heights once: a
    // card then costs little more than its template. Else each column's runs go on their own,
    // and the template's cells between them stay as they are.
    void write(Sheet& sheet) const {
        if (cells_.empty())
            return;
        CellRange area{cells_.begin()->first.second, cells_.begin()->first.first,
                       cells_.begin()->first.second, cells_.rbegin()->first.first};
        for (const auto& [at, cell] : cells_) {
            area.firstRow = std::min(area.firstRow, at.second);
            area.lastRow = std::max(area.lastRow, at.second);
        }
        if (!sheet.hasContent(area)) {
            spreadsheet::CellBlock block(area.rows(), spreadsheet::CellRow(area.columns()));
            for (const auto& [at, cell] : cells_)
                block[at.second - area.firstRow][at.first - area.firstColumn] = cell;
            sheet.setBlock(area.firstRow, area.firstColumn, block);
            return;
        }
        for (auto it = cells_.begin(); it != cells_.end();) {
            const auto [column, firstRow] = it->first;
            spreadsheet::CellBlock run;
            for (int row = firstRow; it != cells_.end() && it->first == std::pair{column, row};
                 ++it, ++row)
                run << spreadsheet::CellRow{it->second};
            sheet.setBlock(firstRow, column, run);
        }
    }

private:
    std::map<std::pair<int, int>, Cell> cells_; // by column, then row
};

} // namespace

QString cardFileName(const QString& dishName) {
    QString name;
    for (QChar c : dishName) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            continue;
        if (QStringLiteral("\\/?*@&^:\"<>|").contains(c))
            continue;
        name += c;
    }
    name = name.trimmed();
    while (name.startsWith(u'.'))
        name = name.mid(1).trimmed();
    // Within the length, without cutting a character in two.
    while (name.toUtf8().size() > MaxNameBytes)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Калькуляция");
    return name + QStringLiteral(".xls");
}

QString formatHashDecimals(double value) {
    QString s = numbers::format(value, QStringLiteral("0.00"));
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.startsWith(QStringLiteral("0,")))
        s = s.mid(1);
    else if (s.startsWith(QStringLiteral("-0,")))
        s = u'-' + s.mid(2);
    return s;
}

CostingCard::Outcome CostingCard::Preview_Calc(int lngBl, const QDate& datDate, double dDopNac,
                                               const QString& sNumRaskl, bool bShowExcel,
                                               QString& sFld, const QString& fileName) {
    Outcome out;
    Settings& st = context_.settings;
    auto calc = [&](const char* key, const char* fallback) {
        return st.Get_Reg(Settings::Calc, QString::fromUtf8(key), QString::fromUtf8(fallback));
    };
    // Every failing step is reported and counted; the card goes on with the next one. Only an
    // office that has gone stops it.
    auto step = [&](auto&& f) {
        try {
            f();
        } catch (const Error& e) {
            if (officeLost(e))
                throw;
            ++out.errors;
            context_.prompts.message(QStringLiteral("Возникла ошибка: ") + e.description(),
                                     Prompts::Icon::Critical, QStringLiteral("Дарвела"));
        }
    };

    // 1. Where everything goes. A setting that is no number counts as 0 after its message.
    const QString sNameOrg = calc("sNameOrg", "D1");
    const QString sNamePOP = calc("sNamePOP", "D2");
    const QString sTitleCard = calc("sTitleCard", "A3");
    const QString sNumCard = calc("sNumCard", "L3");
    const QString sNumCalc = calc("sNumCalc", "L3");
    const QString sNameCard = calc("sNameCard", "F4");
    const QString sRask = calc("sRask", "M4");
    const QString sDay = calc("sDay", "C5");
    const QString sMonth = calc("sMonth", "E5");
    const QString sYear = calc("sYear", "H5");
    const QString sDateStamp = calc("sDateStamp", "L5");
    int lFSTr = 0, lNum = 0, lName = 0, lNorm = 0, lPrice = 0, lSumm = 0;
    double T = 0, dKoefPrice = 0;
    step([&] { lFSTr = whole(QStringLiteral("lFSTr"), calc("lFSTr", "7")); });
    step([&] { lNum = whole(QStringLiteral("lNum"), calc("lNum", "1")); });
    step([&] { lName = whole(QStringLiteral("lName"), calc("lName", "2")); });
    step([&] { lNorm = whole(QStringLiteral("lNorm"), calc("lNorm", "9")); });
    step([&] { lPrice = letterColumn(QStringLiteral("lPrice"), calc("lPrice", "J")); });
    step([&] { lSumm = letterColumn(QStringLiteral("lSumm"), calc("lSumm", "L")); });
    step([&] { T = whole(QStringLiteral("dSumm"), calc("dSumm", "0")); });
    step([&] {
        const QString k = calc("dKoefPrice", "1");
        dKoefPrice = k.isEmpty() ? 1 : number(QStringLiteral("dKoefPrice"), k);
    });

    // 2. The template.
    const QString templ = templatePath(context_.paths, QStringLiteral("calc.xlt"));
    if (!QFileInfo(templ).isFile()) {
        Show_Err(context_.prompts, QStringLiteral("Нет шаблона калькуляции"),
                 QStringLiteral("frmMenu"), QStringLiteral("Preview_Calc"), 0);
        out.noTemplate = true;
        return out;
    }

    colBludo& lines = context_.model.dishProds(lngBl);
    const clsProds* first = lines.empty() ? nullptr : &lines.Item(1);
    auto line1 = [&]() -> const clsProds& {
        if (!first)
            throw Error(errc::IndexOutOfRange, QStringLiteral("У блюда нет строк продуктов"));
        return *first;
    };

    // 3. The card date: that of the first registration, else the menu's.
    QDate cardDate = datDate;
    step([&] {
        const QString text = line1().ID_Price.trimmed();
        if (text.isEmpty())
            return;
        const auto d = numbers::parseDate(text);
        if (!d)
            throw Error(errc::TypeMismatch,
                        QStringLiteral("Дата \"%1\" не распознана").arg(line1().ID_Price));
        if (!isZeroDate(*d))
            cardDate = *d;
    });

    // 4. A new workbook from the template.
    std::optional<Workbook> opened;
    std::optional<Error> damaged;
    step([&] {
        try {
            opened = excel_.openTemplate(templ);
        } catch (const Error& e) {
            if (e.number() != spreadsheet::errc::DamagedTemplate)
                throw;
            damaged = e;
        }
    });
    if (damaged) {
        // Said as a missing template is, once: every later card would meet it too.
        Show_Err(context_.prompts, damaged->description(), QStringLiteral("frmMenu"),
                 QStringLiteral("Preview_Calc"), damaged->number());
        out.noTemplate = true;
        return out;
    }
    if (!opened)
        return out; // nothing to write into
    Workbook book = *opened;
    out.opened = true;
    out.book = book;
    Sheet sheet = book.activeSheet();
    auto at = [&](const QString& a) { return spreadsheet::parseAddress(a); };
    auto put = [&](const QString& a, const Cell& c) {
        const CellRange r = at(a);
        sheet.set(r.firstRow, r.firstColumn, c);
    };

    // 5. The heading.
    step([&] {
        put(sNameCard, Cell::text(line1().NameND));
        // A row that holds a merged, wrapped cell keeps the height stored with the template,
        // which cuts a name longer than it: the row grows to hold the whole name.
        sheet.growRowToFit(at(sNameCard).firstRow);
    });
    step([&] {
        if (sDay == sMonth && sMonth == sYear) {
            put(sDay, Cell::text(numbers::formatDate(cardDate)));
            return;
        }
        put(sDay, Cell::text(cardDate.toString(QStringLiteral("dd"))));
        put(sMonth, Cell::text(Month_Name(cardDate.month(), false, true)));
        put(sYear, Cell::text(cardDate.toString(QStringLiteral("yyyy")) + QStringLiteral(" г.")));
    });
    step([&] { put(sTitleCard, Cell::text(calc("sTitle", "КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № "))); });
    step([&] {
        const QString stamp = line1().ID_Prod.trimmed();
        const auto d = numbers::parseDate(stamp);
        put(sDateStamp, Cell::text(d ? numbers::formatDate(*d) : stamp));
    });
    step([&] {
        if (at(sNumCalc) == at(sNumCard)) {
            put(sNumCard, Cell::text(line1().Num_Norm + u'/' + line1().Num_In_Base));
        } else {
            put(sNumCard, Cell::text(line1().Num_Norm));
            put(sNumCalc, Cell::text(line1().Num_In_Base));
        }
    });
    step([&] {
        const QString pop = st.Get_Reg(Settings::User, QStringLiteral("Name_Pop"), QString());
        if (!pop.isEmpty())
            put(sNamePOP, Cell::text(pop));
        const QString org = st.Get_Reg(Settings::User, QStringLiteral("Name_Org"), QString());
        if (!org.isEmpty())
            put(sNameOrg, Cell::text(org));
    });
    step([&] { put(sRask, sNumRaskl.isEmpty() ? Cell() : Cell::text(sNumRaskl)); });

    // 6. The product rows. The unit of a recalculated price is looked up once: every line
    // would get the same answer.
    std::optional<double> koef;
    const QString bReCalcPrice = calc("bReCalcPrice", "0");
    const QString lCodeReCalc = calc("lCodeReCalc", "0");
    if (bReCalcPrice != QStringLiteral("0") && lCodeReCalc != QStringLiteral("0")) {
        step([&] {
            const int unit = whole(QStringLiteral("lCodeReCalc"), lCodeReCalc);
            context_.connections.SelectConnect(1);
            const auto rows =
                context_.connections.OpenSQL(QStringLiteral("SELECT * FROM %1 WHERE ID=?")
                                                 .arg(Database::quote(context_.paths.tbEDI)),
                                             {unit});
            if (rows && rows->size() == 1)
                koef = rows->front().number(QStringLiteral("Koef"));
        });
    }
    const int n = lines.Count();
    auto r = [&](int x) { return lFSTr + x; };
    // The product rows, totals, yield and signatures are gathered first and written together
    // below.
    CardCells body;
    for (int i = 1; i <= n; ++i) {
        const clsProds& p = lines.Item(i);
        // In this order: two settings naming one column leave the later column's values, as
        // writing the columns in turn would. A value that cannot be worked out is reported and
        // leaves its cell as the template has it.
        body.put(r(i), lNum, Cell::number(i));
        body.put(r(i), lName, Cell::text(p.FullName));
        step([&] {
            body.put(r(i), lNorm, Cell::number(numbers::divide(p.Brutto * 100, dKoefPrice)));
        });
        step([&] {
            double price = numbers::divide(p.En, p.Brutto) * dKoefPrice;
            if (koef)
                price = numbers::divide(price, *koef) * dKoefPrice;
            body.put(r(i), lPrice, Cell::number(price));
        });
        body.put(r(i), lSumm, Cell::number(p.En * 100));
        T += p.En;
    }

    // 7. The frame round the product rows.
    step([&] {
        if (n < 1)
            return;
        // The medium frame and the thin lines between the rows in one call.
        const CellRange frame{r(1), lNum, r(n), lSumm};
        sheet.setBorders(frame, spreadsheet::OuterEdges, spreadsheet::LineWeight::Medium,
                         n > 1 ? spreadsheet::Edges(spreadsheet::Edge::InsideHorizontal)
                               : spreadsheet::Edges(),
                         spreadsheet::LineWeight::Thin);
    });

    // 8. The totals, 9. the yield and 10. the signatures: captions down one column, values
    // down another.
    const int firstTotal = r(n + 1);
    int row = firstTotal;
    auto total = [&](const QString& caption, double value) {
        body.put(row, lNum, Cell::text(caption));
        body.put(row, lSumm, Cell::number(value));
        ++row;
    };
    total(calc("summ100bl", "Общая стоимость сырьевого набора на 100 блюд"), T * 100);
    if (dDopNac != 0)
        total(calc("Nac", "Наценка") + QStringLiteral(" (") + formatHashDecimals(dDopNac) +
                  QStringLiteral("%):"),
              T * 100 * dDopNac / 100);
    T = (100 + dDopNac) * T / 100;
    total(calc("sale1bl", "Продажная цена одного блюда"), T);
    bool vat = false;
    double dNDS = 0;
    step([&] {
        vat = whole(QStringLiteral("bNDS"), calc("bNDS", "0")) == 1;
        const auto d = numbers::parse(context_.settings.priced(priceSettings::dNDS));
        dNDS = d.value_or(0);
    });
    if (vat && dNDS != 0) {
        T = (dNDS + 100) * T / 100;
        total(QStringLiteral("Цена с НДС"), T);
    }
    // The yield, as written: a text formula, so that 150/50 stays 150/50.
    const int yieldRow = row;
    body.put(yieldRow, lNum, Cell::text(calc("out", "Выход в готовом виде")));
    step([&] { body.put(yieldRow, lNorm, Cell::formula(textFormula(line1().out))); });
    // The signatures, after an empty row.
    const int firstSignature = yieldRow + 2;
    row = firstSignature;
    for (const auto& [key, fallback] :
         {std::pair{"ZavTit", "Зав. производством"}, std::pair{"EconTit", "Экономист по ценам"},
          std::pair{"DirTit", "УТВЕРЖДАЮ: Директор"}})
        body.put(row++, lName, Cell::text(calc(key, fallback)));

    step([&] {
        body.write(sheet);
        const CellRange signatures{firstSignature, lName, firstSignature + 2, lName};
        sheet.setItalic(signatures, true);
        // What is bold is made so in one call.
        sheet.setBold({CellRange{firstTotal, lNum, yieldRow, lNum},
                       CellRange{firstTotal, lSumm, yieldRow - 1, lSumm},
                       CellRange::cell(yieldRow, lNorm), signatures},
                      true);
    });

    // 11. On screen, or 12. into the folder.
    if (sFld.isEmpty()) {
        if (bShowExcel)
            step([&] { book.show(); });
        return out;
    }
    if (!sFld.endsWith(u'\\'))
        sFld += u'\\';
    const QString name =
        fileName.isEmpty() ? cardFileName(first ? first->NameND : QString()) : fileName;
    const QString target = paths::host(sFld + name);
    step([&] {
        book.saveAs(target, spreadsheet::FileFormat::Excel97);
        out.saved = true;
        out.savedPath = target;
    });
    book.close();
    out.book.reset();
    return out;
}

} // namespace darvela
