/*
 * Composes menus into cell buffers and writes them to spreadsheet workbooks. Preview_Menu does the
 * work, and the export commands only fill in a request for it. It reads the options, picks the
 * printable menus, opens or continues workbooks, and lays out rows group by group into a
 * SheetBuffer for each workbook. The buffers reach the sheets only after the last menu is
 * composed. The last workbook and the row after its print are then kept, and an appending call
 * starts from them, so it needs an earlier successful print whose workbook is still open.
 */
#include "documents/menu_print.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/helpers.h"
#include "core/keys.h"
#include "costing/price_rule.h"
#include "documents/excel.h"
#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <vector>

namespace darvela::documents {

namespace sp = spreadsheet;

namespace {

// Both names go to Show_Err with the errors that Preview_Menu reports.
const QString Module = QStringLiteral("frmMenu");
const QString Procedure = QStringLiteral("Preview_Menu");

// The options of section Calc that shape a print.
struct Options {
    bool numCard, addStr, hsRow, groups, hideTitle, frame, sumEnergy, sumPrice, weekDay;
    bool mergeDate, wholeYield, roubles, energyOnly, fullHs, prodsList;
    // Kept as it was read, so that the warning about an unknown format can quote it.
    QString priceFormatText;
    // Unset when RoundPriceMenu is no format: the prices are then printed with "0.00".
    std::optional<numbers::NumberFormat> priceFormat;
    QString totalCaption;

    // The settings are read anew for each Preview_Menu call, so a change applies from the next
    // print on.
    explicit Options(const Settings& s) {
        const auto raw = [&](const char* key, const char* fallback) {
            return s.Get_Reg(Settings::Calc, QString::fromUtf8(key), QString::fromUtf8(fallback));
        };
        // On when it reads as a number other than 0; anything else is off.
        const auto nonZero = [&](const char* key, const char* fallback) {
            const auto n = numbers::parse(raw(key, fallback));
            return n && *n != 0;
        };
        // On when it reads as 1, and, as these two always were, when it is no number at all.
        const auto oneOrJunk = [&](const char* key) {
            const auto n = numbers::parse(raw(key, "0"));
            return !n || *n == 1;
        };
        // Compares the text itself and not a number read from it: "01" is off here, though not 0.
        const auto exactlyOne = [&](const char* key, const char* fallback) {
            return raw(key, fallback) == QLatin1String("1");
        };
        numCard = nonZero("bShowNumCardInMenu", "0");
        addStr = nonZero("bAddStr", "0");
        // The nutrient row gives way to the energy column.
        hsRow = nonZero("bShowHSMenu", "0") && raw("bShowECOnly", "0") == QLatin1String("0");
        groups = nonZero("bShowGroupMenu", "1");
        priceFormatText = raw("RoundPriceMenu", "0.00");
        priceFormat = numbers::NumberFormat::read(priceFormatText);
        hideTitle = nonZero("bHideNameMenuInTemplate", "0");
        frame = nonZero("bBoldInDay", "0");
        sumEnergy = nonZero("bShowSumECInTemplate", "0");
        sumPrice = nonZero("bShowSumInTemplate", "0");
        weekDay = nonZero("bShowWeekDayName", "0");
        mergeDate = exactlyOne("MergeCellDate", "1");
        wholeYield = oneOrJunk("bOutInMenu");
        roubles = oneOrJunk("bShowRUB");
        energyOnly = exactlyOne("bShowECOnly", "0");
        fullHs = exactlyOne("bShowFullHS", "0");
        prodsList = exactlyOne("bShowProdsInMenu", "0");
        totalCaption = s.Get_Reg(Settings::ШаблонМеню, QStringLiteral("ItogForMenuStr"),
                                 QStringLiteral("ИТОГО:"));
    }
};

// A formula that shows a text as it stands: ="3/5". Quotes inside are doubled, so a name
// from a base can never end the text early and become part of the formula.
sp::Cell textFormula(const QString& text) {
    // The copy is changed, not the caller's text: a"b becomes the formula ="a""b", which shows a"b
    // again.
    QString t = text;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // Entered plainly, a text such as 3/5 could be taken by a spreadsheet for a date; as the
    // result of a formula it stays a text.
    return sp::Cell::formula(QStringLiteral("=\"") + t + QLatin1Char('"'));
}

// A value of a nutrient text as it reads: a number is a number, shown with the decimals it was
// written with (2,0 beside 19,6), anything else stays the text it is.
sp::Cell asWritten(const QString& text) {
    // The decimal sign is a comma and the whole text must match: 2 and 19,6 are numbers, while 2.0
    // or a value followed by a unit stays a text.
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(?:,([0-9]+))?$"));
    const auto m = plain.match(text);
    if (!m.hasMatch())
        return sp::Cell::text(text);
    // The group holds the digits after the comma: 2,0 gives length 1 and the format 0.0, 12,50
    // gives 0.00, and a whole number, where the group takes no part, gives length 0.
    const auto decimals = m.capturedLength(1);
    return sp::Cell::number(numbers::parseOr0(text),
                            decimals == 0 ? QStringLiteral("0")
                                          : QStringLiteral("0.") + QString(decimals, u'0'));
}

// What one workbook of a call receives. It is kept until the end of the call and written in
// runs of adjacent cells, so the template's own cells between them stay as they are.
class SheetBuffer {
public:
    // A second put to the same cell replaces the first.
    void put(int row, int column, sp::Cell cell) { cells_[row][column] = std::move(cell); }
    void bold(int row, int column, bool on) { bold_.push_back({row, column, on}); }
    // Two points smaller than the template has it, and italic.
    void smaller(int row, int column) { smaller_.push_back({row, column}); }
    void merge(const sp::CellRange& r, bool centre) { merges_.push_back({r, centre}); }
    // One frame is kept for a buffer; a later call replaces it.
    void frame(const sp::CellRange& r) { frame_ = r; }

    // Values go in first and formatting after them. The buffer itself is not changed by this.
    void flush(sp::Sheet& sheet) const {
        for (const auto& [row, columns] : cells_) {
            auto it = columns.begin();
            while (it != columns.end()) {
                const int first = it->first;
                // Collects cells while the column numbers follow one another. Columns 1, 2 and 4
                // give two blocks, one of two cells from column 1 and one of a single cell at
                // column 4, so column 3 is not touched.
                sp::CellRow run;
                int next = first;
                for (; it != columns.end() && it->first == next; ++it, ++next)
                    run.append(it->second);
                sheet.setBlock(row, first, {run});
            }
        }
        for (const Bold& b : bold_)
            sheet.setBold(sp::CellRange::cell(b.row, b.column), b.on);
        // The size is read from the sheet at this point, so the reduction is relative to what the
        // cell has now; a cell noted twice would shrink twice.
        for (const Place& p : smaller_) {
            const auto r = sp::CellRange::cell(p.row, p.column);
            sheet.setFontSize(r, sheet.fontSize(p.row, p.column) - 2);
            sheet.setItalic(r, true);
        }
        for (const Merge& m : merges_) {
            if (m.centre)
                sheet.setAlignment(m.range, sp::Alignment::Center);
            // A range of one cell has nothing to merge, but its centring above still applies.
            if (m.range.columns() > 1 || m.range.rows() > 1)
                sheet.merge(m.range);
        }
        if (frame_)
            sheet.setBorders(*frame_, sp::OuterEdges, sp::LineWeight::Medium);
    }

private:
    struct Bold {
        int row, column;
        bool on;
    };
    struct Place {
        int row, column;
    };
    struct Merge {
        sp::CellRange range;
        bool centre;
    };
    // Row, then column. The maps keep both in ascending order, which flush needs to find adjacent
    // cells.
    std::map<int, std::map<int, sp::Cell>> cells_;
    std::vector<Bold> bold_;
    std::vector<Place> smaller_;
    std::vector<Merge> merges_;
    std::optional<sp::CellRange> frame_;
};

// A workbook that takes part in the current call, together with the cells waiting for it.
struct Blank {
    sp::Workbook book;
    // False for the workbook continued from an earlier call, which a failure must not close.
    bool openedHere;
    // The first row this call writes in the workbook's list: the layout's first row, or the row
    // after the previous print. The frame begins here.
    int startRow;
    SheetBuffer buffer;
};

// The dish list that a menu line names, or 0 when it names none.
int listOf(const MenuModel& model, const clsProds& line) {
    const auto n = numbers::parse(line.ID);
    // The range is tested on the parsed number before it becomes an int, so a huge value cannot
    // overflow the conversion. A text that is no number, or a number past the last list, gives 0.
    if (!n || *n < 1 || *n > model.dishProdsCount())
        return 0;
    return numbers::toInt32(*n);
}

QString groupOf(const MenuModel& model, const clsProds& line) {
    const int n = listOf(model, line);
    // A dish without a list or with an empty one has the empty group name, so all such dishes of a
    // menu fall into one group.
    if (n == 0 || model.dishProds(n).empty())
        return {};
    // The first product line of the list carries the group name in its ID; Item counts from 1.
    return model.dishProds(n).Item(1).ID;
}

struct Group {
    QString name;
    // Printed as the first half of a dish number such as 3/5.
    int count = 0;
};

// The groups of a menu in the order of their first dish, with the number of dishes in each.
std::vector<Group> groupsOf(const MenuModel& model, int k) {
    std::vector<Group> groups;
    // Dishes of groups A, B, A give A with 2 and B with 1: a group that comes back later is
    // counted in its first entry.
    for (const clsProds& line : model.menu(k)) {
        const QString g = groupOf(model, line);
        auto it =
            std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.name == g; });
        if (it == groups.end())
            groups.push_back({g, 1});
        else
            ++it->count;
    }
    return groups;
}

bool printable(const MenuModel& model, int k, const QString& key) {
    // An empty key lets every menu through. Otherwise the whole key must match, such as mmn0003
    // for menu 3.
    if (!key.isEmpty() && key != keys::MenuRoot + keys::format4(k))
        return false;
    if (model.menu(k).empty())
        return false;
    // A menu whose dishes all lack a group name is left out. When at least one dish has a name,
    // the menu is printed, its unnamed dishes included.
    const auto groups = groupsOf(model, k);
    return !(groups.size() == 1 && groups.front().name.isEmpty());
}

} // namespace

QString ShowProdsList(const MenuModel& model, int lDishe) {
    // Also takes the 0 that listOf gives for a line without a list.
    if (lDishe < 1 || lDishe > model.dishProdsCount())
        return {};
    QString text;
    for (const clsProds& line : model.dishProds(lDishe)) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += line.ShortName.toLower();
    }
    if (!text.isEmpty())
        text += QLatin1Char('.');
    return text;
}

QString menuKeyOfNode(const QString& nodeKey) {
    // The four characters after the prefix are the menu number: a key that begins with blu0003
    // gives mmn0003.
    if (nodeKey.startsWith(QLatin1String("blu")) || nodeKey.startsWith(QLatin1String("smn")))
        return QStringLiteral("mmn") + nodeKey.mid(3, 4);
    if (nodeKey.startsWith(QLatin1String("mmn")))
        return nodeKey;
    return {};
}

MenuPrinter::MenuPrinter(Context& ctx, Excel& excel) : ctx_(ctx), excel_(excel) {}

void MenuPrinter::showLast() {
    // The workbook may have been closed since it was printed.
    if (last_ && last_->isOpen())
        last_->show();
}

void MenuPrinter::discardLast() {
    if (last_)
        try {
            // A failed close is passed over so that the reset below still happens. After it an
            // appending call is refused, as there is no workbook to continue.
            last_->close();
        } catch (const Error&) {
        }
    last_.reset();
}

MenuPrinter::Result MenuPrinter::Preview_Menu(MenuModel& model, const QDate& date,
                                              const MenuPrintRequest& rq) {
    Hourglass wait(ctx_.prompts);
    const Options o(ctx_.settings);
    const MenuTemplateLayout& t = ctx_.shablon;

    // Menu numbers, counted from 1, in the order of the model. They are picked before any workbook
    // is touched.
    std::vector<int> menus;
    for (int k = 1; k <= model.menuCount(); ++k)
        if (printable(model, k, rq.sKeyMenu))
            menus.push_back(k);
    if (menus.empty()) {
        ctx_.prompts.status(QStringLiteral("Нет меню с блюдами для печати"));
        return Result::NothingToPrint;
    }

    const bool append = rq.bAddToExistMenu;
    // Going on in a fresh workbook would leave out what the earlier calls printed.
    if (append && !(last_ && last_->isOpen())) {
        Show_Err(ctx_.prompts,
                 QStringLiteral("Книга меню, которую нужно продолжить, закрыта или сеанс "
                                "электронной таблицы завершён. Повторите печать."),
                 Module, Procedure, sp::errc::Gone);
        return Result::Failed;
    }
    const QString path = templatePath(ctx_.paths, QStringLiteral("menucalc.xlt"));
    // An appending call needs the template only for its second and later menus, and only when each
    // menu has its own workbook; the first menu goes into the existing one.
    const bool newBlank = !append || (!rq.bInOneBlank && menus.size() > 1);
    if (newBlank && !QFileInfo(path).isFile()) {
        ctx_.prompts.message(QStringLiteral("Не найден шаблон меню: ") + path,
                             Prompts::Icon::Critical, QStringLiteral("Дарвела"));
        return Result::Failed;
    }
    // Said once for a report of many days: its later days append.
    if (!o.roubles && !o.priceFormat && !append)
        ctx_.prompts.message(QStringLiteral("Формат цен в меню \"%1\" (настройка RoundPriceMenu) "
                                            "не распознан, цены печатаются в формате 0.00.")
                                 .arg(o.priceFormatText),
                             Prompts::Icon::Warning, QStringLiteral("Дарвела"));
    const numbers::NumberFormat priceFormat =
        o.priceFormat ? *o.priceFormat : *numbers::NumberFormat::read(QStringLiteral("0.00"));
    // A price prints as its format gives it, whatever the template's format of its cell: a
    // number rounded as the format rounds it, in that format, so that a sum of the column adds
    // what is printed. Roubles and kopecks, which no number format spells, are a text.
    const auto priceCell = [&](double price) {
        // The number format plays no part in this branch, which is why the warning above is not
        // given when roubles are on.
        if (o.roubles)
            return sp::Cell::text(Format_Rub_Kop(ctx_.settings, price, true));
        return sp::Cell::number(priceFormat.round(price), priceFormat.spreadsheetFormat());
    };

    // Declared outside the try block so that the handler can still reach the workbooks and close
    // them.
    std::vector<Blank> blanks;
    try {
        // The next free row of the current workbook. It carries over from menu to menu when they
        // share one.
        int row = 0;
        bool dateDue = rq.bShowDateInList;
        const QString dateText = numbers::formatDate(date);
        for (const int k : menus) {
            if (!rq.bInOneBlank || blanks.empty()) {
                if (append && blanks.empty())
                    blanks.push_back({*last_, false, lLastExcelRow_, {}});
                else {
                    if (blanks.empty())
                        excel_.Excel_Start();
                    // The layout's first row is the start of a fresh workbook; a continued one
                    // starts at the kept row instead.
                    blanks.push_back({excel_.openTemplate(path), true, t.ПерваяСтрока, {}});
                }
                row = blanks.back().startRow;
                // A fixed cell, apart from the date row that dateDue asks for.
                blanks.back().buffer.put(5, 1, sp::Cell::text(dateText));
            }
            // Taken anew for each menu, after any push_back above: a growing vector moves its
            // elements, and a reference from the previous round could dangle.
            SheetBuffer& out = blanks.back().buffer;
            const QString name = model.menuName(k);
            ctx_.prompts.status(QStringLiteral("Печать меню: ") + name);

            if (dateDue) {
                QString shown = dateText;
                if (o.weekDay)
                    shown = Week_Day_Name(date.dayOfWeek(), true) + QStringLiteral(" (") +
                            dateText + QLatin1Char(')');
                out.put(row, t.КолонкаИмя, sp::Cell::text(shown));
                // The row runs to the column before the yield, whichever side of the name
                // that is; a single cell is still centred.
                if (const int last = t.КолонкаВыход - 1; o.mergeDate && last >= 1)
                    out.merge(
                        {row, std::min(t.КолонкаИмя, last), row, std::max(t.КолонкаИмя, last)},
                        true);
                ++row;
                // Cleared after the first menu, so the later menus of the call get no date row.
                dateDue = false;
            }
            if (rq.bShowTitle && !o.hideTitle) {
                // Bold as the group names under it, so that it reads as their heading.
                out.put(row, t.КолонкаИмя, sp::Cell::text(name));
                out.bold(row, t.КолонкаИмя, true);
                ++row;
            }

            // Both totals start again with each menu, and each menu gets its own total row below.
            double priceTotal = 0;
            double energyTotal = 0;
            const colBludo& lines = model.menu(k);
            // The menu's lines are gone through once for each group, so dishes of one group print
            // together even when they stand apart in the menu.
            for (const Group& g : groupsOf(model, k)) {
                if (o.groups) {
                    out.put(row, t.КолонкаИмя, sp::Cell::text(g.name));
                    // The layout's flag is passed either way, so false sets the cell to not bold.
                    out.bold(row, t.КолонкаИмя, t.ВыделятьЖГруппы);
                    ++row;
                }
                for (int p = 1; p <= lines.Count(); ++p) {
                    const clsProds& dish = lines.Item(p);
                    if (groupOf(model, dish) != g.name)
                        continue;
                    // Leaves an empty row before the dish. Nothing is put there, so the template's
                    // cells in it stay.
                    if (o.addStr)
                        ++row;
                    // The card number, or the size of the group and the dish's place in the whole
                    // menu, not in its group: the fifth dish of the menu, in a group of three,
                    // shows 3/5.
                    out.put(row, t.ПерваяКолонка,
                            textFormula(o.numCard ? dish.ID_Price
                                                  : QStringLiteral("%1/%2").arg(g.count).arg(p)));
                    out.put(row, t.КолонкаИмя, sp::Cell::text(dish.FullName));
                    out.put(row, t.КолонкаВыход,
                            o.wholeYield ? sp::Cell::typed(numbers::format(Summ_Out(dish.out), 0))
                                         : sp::Cell::typed(dish.out));
                    const double price = costing::Get_Bludo_Price(model, ctx_.settings,
                                                                  listOf(model, dish), dish.SV());
                    out.put(row, t.КолонкаЦена, priceCell(price));
                    priceTotal = numbers::checked(priceTotal + price);
                    const QString kod = dish.kodText();
                    if (o.energyOnly) {
                        out.put(row, t.КолонкаТолькоКалорий, asWritten(kod));
                        // A text that is no number is still shown in the column but adds nothing
                        // to the total.
                        if (const auto e = numbers::parse(kod))
                            energyTotal = numbers::checked(energyTotal + *e);
                    }
                    if (o.fullHs && !kod.isEmpty()) {
                        const QStringList parts = kod.split(QLatin1Char(';'));
                        // Four values, as in 1;2;3;4, fill the four columns after the price. With
                        // another count of parts none is written, since the values could not be
                        // matched to their columns.
                        if (parts.size() == 4)
                            for (int i = 0; i < 4; ++i)
                                out.put(row, t.КолонкаЦена + 1 + i, asWritten(parts[i]));
                    }
                    // The dish's own row is done; the optional nutrient and product rows below
                    // each take one more.
                    ++row;
                    if (o.hsRow && !kod.isEmpty()) {
                        out.put(row, t.КолонкаИмя, sp::Cell::text(kod));
                        out.smaller(row, t.КолонкаИмя);
                        ++row;
                    }
                    if (o.prodsList) {
                        // The row is used even when the dish has no products; its text is then
                        // empty.
                        out.put(row, t.КолонкаИмя,
                                sp::Cell::text(ShowProdsList(model, listOf(model, dish))));
                        out.smaller(row, t.КолонкаИмя);
                        if (t.КолонкаЦена > t.КолонкаИмя)
                            out.merge({row, t.КолонкаИмя, row, t.КолонкаЦена}, false);
                        ++row;
                    }
                }
            }
            // One row serves both totals, and it appears when either is asked for.
            if (o.sumPrice || o.sumEnergy) {
                out.put(row, t.КолонкаИмя, sp::Cell::text(o.totalCaption));
                if (o.sumEnergy)
                    out.put(row, t.КолонкаТолькоКалорий, sp::Cell::number(energyTotal));
                if (o.sumPrice)
                    out.put(row, t.КолонкаЦена, priceCell(priceTotal));
                ++row;
            }
        }

        // Safe to hold as a reference from here on, because no more workbooks are added.
        Blank& lastBlank = blanks.back();
        if (o.frame)
            lastBlank.buffer.frame(
                {lastBlank.startRow, t.ПерваяКолонка, row - 1, t.КолонкаТолькоКалорий});
        // An error raised while the menus were being composed never gets this far, so a continued
        // workbook has received nothing from the call by then.
        for (Blank& b : blanks) {
            sp::Sheet sheet = b.book.activeSheet();
            b.buffer.flush(sheet);
        }
        // Shown only when every buffer has been written, so that no workbook appears half filled.
        if (rq.bShowExcel)
            for (Blank& b : blanks)
                b.book.show();
        // Set last, so a call that fails before this leaves the previous workbook and row in place
        // for an appending call.
        last_ = lastBlank.book;
        lLastExcelRow_ = row;
        ctx_.prompts.status(QStringLiteral("Меню сформировано"));
        return Result::Printed;
    } catch (const Error& e) {
        // A menu printed half-way would be taken for a whole one.
        for (Blank& b : blanks)
            if (b.openedHere)
                try {
                    // An error while closing is passed over, so the remaining workbooks are closed
                    // too and the message below tells the first error, the one that ended the
                    // print.
                    b.book.close();
                } catch (const Error&) {
                }
        Show_Err(ctx_.prompts, e, Module, Procedure);
        ctx_.prompts.status(QString());
        return Result::Failed;
    }
}

MenuPrinter::Result MenuPrinter::Export_Menu_To_Excel(MenuModel& model, const QDate& date) {
    // The defaults of the request do the rest: no key, a workbook for each menu, no title and no
    // date row.
    MenuPrintRequest rq;
    rq.bShowExcel = true;
    return Preview_Menu(model, date, rq);
}

MenuPrinter::Result MenuPrinter::Preview_Select_Menu(MenuModel& model, const QDate& date,
                                                     const QString& nodeKey) {
    MenuPrintRequest rq;
    // A dish or group node selects the whole menu it belongs to, not just itself.
    rq.sKeyMenu = menuKeyOfNode(nodeKey);
    rq.bShowExcel = true;
    return Preview_Menu(model, date, rq);
}

MenuPrinter::Result MenuPrinter::Export_All_Menu_In_One_File(MenuModel& model, const QDate& date) {
    MenuPrintRequest rq;
    rq.bInOneBlank = true;
    // With several menus on one sheet, the title row tells where each begins; the option
    // bHideNameMenuInTemplate can still suppress it.
    rq.bShowTitle = true;
    rq.bShowExcel = true;
    return Preview_Menu(model, date, rq);
}

} // namespace darvela::documents
