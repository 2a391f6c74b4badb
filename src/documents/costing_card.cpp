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
    step([&] { opened = excel_.openTemplate(templ); });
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
    step([&] { put(sNameCard, Cell::text(line1().NameND)); });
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
    // Each column goes in one call, so that a long card costs little more than opening the
    // template; the template's cells between the columns stay untouched. A value that cannot
    // be worked out is reported and leaves its cell empty.
    spreadsheet::CellBlock numberCol, nameCol, normCol, priceCol, sumCol;
    for (int i = 1; i <= n; ++i) {
        const clsProds& p = lines.Item(i);
        numberCol << spreadsheet::CellRow{Cell::number(i)};
        nameCol << spreadsheet::CellRow{Cell::text(p.FullName)};
        normCol << spreadsheet::CellRow{Cell()};
        priceCol << spreadsheet::CellRow{Cell()};
        step(
            [&] { normCol.back()[0] = Cell::number(numbers::divide(p.Brutto * 100, dKoefPrice)); });
        step([&] {
            double price = numbers::divide(p.En, p.Brutto) * dKoefPrice;
            if (koef)
                price = numbers::divide(price, *koef) * dKoefPrice;
            priceCol.back()[0] = Cell::number(price);
        });
        sumCol << spreadsheet::CellRow{Cell::number(p.En * 100)};
        T += p.En;
    }
    if (n > 0) {
        // Columns side by side go in one call. Two settings naming one column leave the later
        // column's values, as writing them in turn would.
        std::map<int, const spreadsheet::CellBlock*> columns;
        for (const auto& [c, col] :
             {std::pair{lNum, &numberCol}, std::pair{lName, &nameCol}, std::pair{lNorm, &normCol},
              std::pair{lPrice, &priceCol}, std::pair{lSumm, &sumCol}})
            columns[c] = col;
        for (auto it = columns.begin(); it != columns.end();) {
            const int firstColumn = it->first;
            spreadsheet::CellBlock block = *it->second;
            for (++it; it != columns.end() && it->first == firstColumn + int(block[0].size()); ++it)
                for (qsizetype i = 0; i < block.size(); ++i)
                    block[i] << (*it->second)[i][0];
            step([&] { sheet.setBlock(r(1), firstColumn, block); });
        }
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

    // 8. The totals, 9. the yield and 10. the signatures. Captions and values each go down
    // their column in one call, and each column is made bold in one: a card costs little more
    // than its template. The cells between those columns stay the template's.
    const int firstTotal = r(n + 1);
    spreadsheet::CellBlock captions, values;
    auto total = [&](const QString& caption, double value) {
        captions << spreadsheet::CellRow{Cell::text(caption)};
        values << spreadsheet::CellRow{Cell::number(value)};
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
        const auto d = numbers::parse(calc("dNDS", "18"));
        dNDS = d.value_or(0);
    });
    if (vat && dNDS != 0) {
        T = (dNDS + 100) * T / 100;
        total(QStringLiteral("Цена с НДС"), T);
    }
    // The yield, as written: a text formula, so that 150/50 stays 150/50.
    const int yieldRow = firstTotal + int(values.size());
    captions << spreadsheet::CellRow{Cell::text(calc("out", "Выход в готовом виде"))};
    // What is bold is made so in one call once the cells are written.
    QList<CellRange> bold;
    step([&] {
        sheet.setBlock(firstTotal, lNum, captions);
        bold << CellRange{firstTotal, lNum, yieldRow, lNum};
    });
    step([&] {
        sheet.setBlock(firstTotal, lSumm, values);
        bold << CellRange{firstTotal, lSumm, yieldRow - 1, lSumm};
    });
    step([&] {
        sheet.setFormula(yieldRow, lNorm, textFormula(line1().out));
        bold << CellRange::cell(yieldRow, lNorm);
    });

    // The signatures, after an empty row.
    const int firstSignature = yieldRow + 2;
    spreadsheet::CellBlock signatures;
    for (const auto& [key, fallback] :
         {std::pair{"ZavTit", "Зав. производством"}, std::pair{"EconTit", "Экономист по ценам"},
          std::pair{"DirTit", "УТВЕРЖДАЮ: Директор"}})
        signatures << spreadsheet::CellRow{Cell::text(calc(key, fallback))};
    step([&] {
        const CellRange lines{firstSignature, lName, firstSignature + 2, lName};
        sheet.setBlock(firstSignature, lName, signatures);
        sheet.setItalic(lines, true);
        bold << lines;
    });
    step([&] { sheet.setBold(bold, true); });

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
