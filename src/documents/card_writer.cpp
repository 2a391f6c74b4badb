#include "documents/card_writer.h"

#include "core/error_reporter.h"
#include "core/helpers.h"
#include "platform/numbers.h"
#include "platform/paths.h"

namespace darvela {

using spreadsheet::Cell;
using spreadsheet::CellRange;
using spreadsheet::Sheet;
using spreadsheet::Workbook;

namespace {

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

// The first product line carries the card's own values.
const clsProds& line1(const clsProds* first) {
    if (!first)
        throw Error(errc::IndexOutOfRange, QStringLiteral("У блюда нет строк продуктов"));
    return *first;
}

// About how many characters of the standard font (the width of its digits) a text needs:
// capitals and the widest small letters more, blanks and stops less. Enough to tell a text
// that may not fit a width, with room to spare, from one that surely does; a text that does
// fit shows alike when wrapped. A text of several lines needs a row of as many, however short.
bool mayNotFit(const QString& text, double characters) {
    if (text.contains(u'\n') || text.contains(u'\r'))
        return true;
    static const QString wide = QStringLiteral("жшщюмыфЖШЩЮМЫФ");
    double needed = 0;
    for (QChar c : text)
        needed += wide.contains(c)             ? 1.4
                  : c.isUpper()                ? 1.3
                  : c.isSpace() || c.isPunct() ? 0.5
                                               : 1.0;
    return needed > 0.7 * characters;
}

} // namespace

bool CardWriter::occupied(const CellRange& range) const {
    if (template_.holds(range))
        return true;
    for (const CellRange& r : written_)
        if (r.firstRow <= range.lastRow && r.lastRow >= range.firstRow &&
            r.firstColumn <= range.lastColumn && r.lastColumn >= range.firstColumn)
            return true;
    return false;
}

// 1. Where everything goes. A setting that is no number counts as 0 after its message.
CardLayout CardWriter::readLayout() {
    CardLayout l;
    l.sNameOrg = calc("sNameOrg", "D1");
    l.sNamePOP = calc("sNamePOP", "D2");
    l.sTitleCard = calc("sTitleCard", "A3");
    l.sNumCard = calc("sNumCard", "L3");
    l.sNumCalc = calc("sNumCalc", "L3");
    l.sNameCard = calc("sNameCard", "F4");
    l.sRask = calc("sRask", "M4");
    l.sDay = calc("sDay", "C5");
    l.sMonth = calc("sMonth", "E5");
    l.sYear = calc("sYear", "H5");
    l.sDateStamp = calc("sDateStamp", "L5");
    step([&] { l.lFSTr = whole(QStringLiteral("lFSTr"), calc("lFSTr", "7")); });
    step([&] { l.lNum = whole(QStringLiteral("lNum"), calc("lNum", "1")); });
    step([&] { l.lName = whole(QStringLiteral("lName"), calc("lName", "2")); });
    step([&] { l.lNorm = whole(QStringLiteral("lNorm"), calc("lNorm", "9")); });
    step([&] { l.lPrice = letterColumn(QStringLiteral("lPrice"), calc("lPrice", "J")); });
    step([&] { l.lSumm = letterColumn(QStringLiteral("lSumm"), calc("lSumm", "L")); });
    // The two that enter the figures: one beyond sense is told once and its default used.
    const Settings& st = context_.settings;
    step([&] { l.dSumm = whole(QStringLiteral("dSumm"), st.priced(priceSettings::dSumm)); });
    step([&] {
        const QString k = st.priced(priceSettings::dKoefPrice);
        l.dKoefPrice = k.isEmpty() ? 1 : number(QStringLiteral("dKoefPrice"), k);
    });
    return l;
}

// 3. The card date: that of the first registration, else the menu's.
QDate CardWriter::cardDate(const clsProds* first, const QDate& datDate) {
    QDate date = datDate;
    step([&] {
        const QString text = line1(first).ID_Price.trimmed();
        if (text.isEmpty())
            return;
        const auto d = numbers::parseDate(text);
        if (!d)
            throw Error(errc::TypeMismatch,
                        QStringLiteral("Дата \"%1\" не распознана").arg(line1(first).ID_Price));
        if (!isZeroDate(*d))
            date = *d;
    });
    return date;
}

// 4. A new workbook from the template; none when it could not be opened.
std::optional<Workbook> CardWriter::openTemplate(Excel& excel, const QString& templ) {
    std::optional<Workbook> opened;
    std::optional<Error> damaged;
    step([&] {
        try {
            opened = excel.openTemplate(templ);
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
        out_.noTemplate = true;
    }
    return opened;
}

// 5. The heading.
void CardWriter::writeHeading(Sheet& sheet, const CardLayout& l, const clsProds* first,
                              const QDate& cardDate, const QString& sNumRaskl) {
    step([&] { template_.learn(sheet); });
    // A cell that the template shows as it would be written is left alone: the same title or
    // an empty recipe number on every card of a batch would each cost a call.
    auto put = [&](const QString& a, const Cell& c) {
        const CellRange at = spreadsheet::parseAddress(a);
        const bool again = occupied(at);
        if (c.kind() != Cell::Kind::Empty)
            written_ << at;
        if (!again && template_.shows(sheet, at, c))
            return;
        sheet.set(at.firstRow, at.firstColumn, c);
    };
    step([&] {
        const QString& name = line1(first).NameND;
        put(l.sNameCard, Cell::text(name));
        // A row that holds a merged, wrapped cell keeps the height stored with the template,
        // which cuts a name longer than it: the row grows to hold the whole name. One line it
        // holds anyway.
        const CellRange at = spreadsheet::parseAddress(l.sNameCard);
        const CellRange area = template_.mergedArea(sheet, at.firstRow, at.firstColumn);
        if (mayNotFit(name, template_.width(sheet, area.firstColumn, area.lastColumn)))
            sheet.growRowToFit(at.firstRow);
    });
    step([&] {
        if (l.sDay == l.sMonth && l.sMonth == l.sYear) {
            put(l.sDay, Cell::text(numbers::formatDate(cardDate)));
            return;
        }
        put(l.sDay, Cell::text(cardDate.toString(QStringLiteral("dd"))));
        put(l.sMonth, Cell::text(Month_Name(cardDate.month(), false, true)));
        put(l.sYear, Cell::text(cardDate.toString(QStringLiteral("yyyy")) + QStringLiteral(" г.")));
    });
    step([&] { put(l.sTitleCard, Cell::text(calc("sTitle", "КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № "))); });
    step([&] {
        const QString stamp = line1(first).ID_Prod.trimmed();
        const auto d = numbers::parseDate(stamp);
        put(l.sDateStamp, Cell::text(d ? numbers::formatDate(*d) : stamp));
    });
    step([&] {
        const clsProds& p = line1(first);
        if (spreadsheet::parseAddress(l.sNumCalc) == spreadsheet::parseAddress(l.sNumCard)) {
            put(l.sNumCard, Cell::text(p.Num_Norm + u'/' + p.Num_In_Base));
        } else {
            put(l.sNumCard, Cell::text(p.Num_Norm));
            put(l.sNumCalc, Cell::text(p.Num_In_Base));
        }
    });
    step([&] {
        Settings& st = context_.settings;
        const QString pop = st.Get_Reg(Settings::User, QStringLiteral("Name_Pop"), QString());
        if (!pop.isEmpty())
            put(l.sNamePOP, Cell::text(pop));
        const QString org = st.Get_Reg(Settings::User, QStringLiteral("Name_Org"), QString());
        if (!org.isEmpty())
            put(l.sNameOrg, Cell::text(org));
    });
    step([&] { put(l.sRask, sNumRaskl.isEmpty() ? Cell() : Cell::text(sNumRaskl)); });
}

// 6.5. The unit of a recalculated price, looked up once: every line would get the same answer.
std::optional<double> CardWriter::recalculationUnit() {
    std::optional<double> koef;
    if (calc("bReCalcPrice", "0") == QStringLiteral("0"))
        return koef;
    // Read only when the recalculation is on; a code beyond sense is told and none used.
    const QString lCodeReCalc = context_.settings.priced(priceSettings::lCodeReCalc);
    if (lCodeReCalc == QStringLiteral("0"))
        return koef;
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
    return koef;
}

// 6. The product rows, gathered into the body; each line's cost is added to the running T.
double CardWriter::putProductRows(CardCells& body, const CardLayout& l, const colBludo& lines,
                                  std::optional<double> koef, double T) {
    for (int i = 1; i <= lines.Count(); ++i) {
        const clsProds& p = lines.Item(i);
        const int row = l.r(i);
        // In this order: two settings naming one column leave the later column's values, as
        // writing the columns in turn would. A value that cannot be worked out is reported and
        // leaves its cell as the template has it.
        body.put(row, l.lNum, Cell::number(i));
        body.put(row, l.lName, Cell::text(p.FullName));
        step([&] {
            body.put(row, l.lNorm, Cell::number(numbers::divide(p.Brutto * 100, l.dKoefPrice)));
        });
        step([&] {
            double price = numbers::divide(p.En, p.Brutto) * l.dKoefPrice;
            if (koef)
                price = numbers::divide(price, *koef) * l.dKoefPrice;
            body.put(row, l.lPrice, Cell::number(price));
        });
        body.put(row, l.lSumm, Cell::number(p.En * 100));
        T += p.En;
    }
    return T;
}

// 7. The frame round the product rows.
void CardWriter::frameProductRows(Sheet& sheet, const CardLayout& l, int n) {
    step([&] {
        if (n < 1)
            return;
        // The medium frame and the thin lines between the rows in one call.
        const CellRange frame{l.r(1), l.lNum, l.r(n), l.lSumm};
        sheet.setBorders(frame, spreadsheet::OuterEdges, spreadsheet::LineWeight::Medium,
                         n > 1 ? spreadsheet::Edges(spreadsheet::Edge::InsideHorizontal)
                               : spreadsheet::Edges(),
                         spreadsheet::LineWeight::Thin);
    });
}

// 8. The totals, 9. the yield and 10. the signatures: captions down one column, values down
// another. T enters as the cost of one dish.
CardTail CardWriter::putTotals(CardCells& body, const CardLayout& l, int n, double T,
                               double dDopNac, const clsProds* first) {
    CardTail t;
    t.firstTotal = l.r(n + 1);
    int row = t.firstTotal;
    auto total = [&](const QString& caption, double value) {
        body.put(row, l.lNum, Cell::text(caption));
        body.put(row, l.lSumm, Cell::number(value));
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
        vat = whole(QStringLiteral("bNDS"), context_.settings.priced(priceSettings::bNDS)) == 1;
        const auto d = numbers::parse(context_.settings.priced(priceSettings::dNDS));
        dNDS = d.value_or(0);
    });
    if (vat && dNDS != 0) {
        T = (dNDS + 100) * T / 100;
        total(QStringLiteral("Цена с НДС"), T);
    }
    // The yield, as written: a text formula, so that 150/50 stays 150/50.
    t.yieldRow = row;
    body.put(t.yieldRow, l.lNum, Cell::text(calc("out", "Выход в готовом виде")));
    step([&] { body.put(t.yieldRow, l.lNorm, Cell::formula(textFormula(line1(first).out))); });
    // The signatures, after an empty row.
    t.firstSignature = t.yieldRow + 2;
    row = t.firstSignature;
    for (const auto& [key, fallback] :
         {std::pair{"ZavTit", "Зав. производством"}, std::pair{"EconTit", "Экономист по ценам"},
          std::pair{"DirTit", "УТВЕРЖДАЮ: Директор"}})
        body.put(row++, l.lName, Cell::text(calc(key, fallback)));
    return t;
}

// The product rows, totals, yield and signatures go to the sheet together, then their fonts.
void CardWriter::writeBody(Sheet& sheet, const CardCells& body, const CardLayout& l,
                           const CardTail& t) {
    step([&] {
        body.write(sheet, [&](const CellRange& r) { return occupied(r); });
        const CellRange signatures{t.firstSignature, l.lName, t.firstSignature + 2, l.lName};
        sheet.setItalic(signatures, true);
        // What is bold is made so in one call.
        sheet.setBold({CellRange{t.firstTotal, l.lNum, t.yieldRow, l.lNum},
                       CellRange{t.firstTotal, l.lSumm, t.yieldRow - 1, l.lSumm},
                       CellRange::cell(t.yieldRow, l.lNorm), signatures},
                      true);
    });
}

// Each product name prints whole. A name runs on over the empty columns up to the next one
// that the product rows fill; a name that may not fit there has those columns merged into its
// cell, wraps, and its row grows. Names that surely fit stay as the template shows them.
void CardWriter::wrapLongNames(Sheet& sheet, const CardLayout& l, const colBludo& lines) {
    const int n = lines.Count();
    if (n < 1)
        return;
    step([&] {
        const int top = l.r(1), bottom = l.r(n);
        int last = 0; // the last column of the name
        for (int c : {l.lNum, l.lNorm, l.lPrice, l.lSumm})
            if (c > l.lName && (last == 0 || c - 1 < last))
                last = c - 1;
        if (last == 0)
            last = l.lName;
        // A template whose name cells are merged already keeps its own, in the rows it merged
        // them; rows below those are merged alike, or a name there wraps in its first column.
        const CellRange own = template_.mergedArea(sheet, top, l.lName);
        const bool merged = own.lastColumn > own.firstColumn;
        if (merged)
            last = own.lastColumn;
        for (int c = l.lName + 1; !merged && c <= last; ++c)
            if (template_.holds({top, c, bottom, c}))
                last = c - 1;
        const double width = template_.width(sheet, l.lName, last);
        QList<CellRange> names;
        for (int i = 1; i <= n; ++i)
            if (mayNotFit(lines.Item(i).FullName, width))
                names << CellRange{l.r(i), l.lName, l.r(i), last};
        for (const CellRange& r : names)
            if (last > l.lName &&
                (!merged || (!template_.holds({r.firstRow, l.lName + 1, r.firstRow, last}) &&
                             !sheet.isMerged(r))))
                sheet.merge(r);
        sheet.setWrap(names, true);
        // Rows of a height of their own do not grow by themselves.
        if (!names.isEmpty() && template_.fixedHeight(sheet, top))
            for (const CellRange& r : names)
                sheet.growRowToFit(r.firstRow);
    });
}

// 12. Into the folder; the workbook is closed whether or not it was stored.
void CardWriter::store(Workbook& book, QString& sFld, const QString& name) {
    if (!sFld.endsWith(u'\\'))
        sFld += u'\\';
    const QString target = paths::host(sFld + name);
    step([&] {
        book.saveAs(target, spreadsheet::FileFormat::Excel97);
        out_.saved = true;
        out_.savedPath = target;
    });
    book.close();
    out_.book.reset();
}

} // namespace darvela
