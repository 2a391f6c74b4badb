// Makes the sample templates calc.xlt, menucalc.xlt and svod_calc.xlt in the folder given:
//   darvela-templates data/sample/Шаблоны
// They fit the default cells and columns of the costing card, the menu print and the product
// statement. A card's headings name the units of the default options: the norm in grams for 100
// dishes, the price of one gram. Each column of figures keeps one number of decimals, so that
// the figures stand under one another.
//
// The office stores the height of a row that holds a merged cell with wrapped text as fixed,
// so such a row is made high enough for two lines of its text; rows of single wrapped cells
// grow with what is written.
#include "platform/error.h"
#include "platform/spreadsheet/office.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

using namespace darvela;
using namespace darvela::spreadsheet;

namespace {

CellRange cells(const char* a) {
    return parseAddress(QString::fromLatin1(a));
}

void text(Sheet& s, const char* a, const char* t, bool bold = false) {
    const CellRange r = cells(a);
    s.setText(r.firstRow, r.firstColumn, QString::fromUtf8(t));
    if (bold)
        s.setBold(r, true);
}

void widths(Sheet& s, std::initializer_list<double> characters) {
    int c = 1;
    for (double w : characters)
        s.setColumnWidth(c++, w);
}

// Cells without a format of their own show numbers in the locale of whoever opens the file, so
// a file read by an office set up otherwise would show 5.1. The general format written in the
// Russian locale keeps the decimal comma wherever the file goes.
void russianNumbers(Sheet& s, const char* body) {
    s.setNumberFormat(cells(body), QStringLiteral("General"));
}

// A heading row of a table: bold, centred, framed, wrapped onto two lines when needed.
void heading(Sheet& s, const CellRange& r) {
    s.setBold(r, true);
    s.setAlignment(r, Alignment::Center);
    s.setWrap(r, true);
    s.setBorders(r, OuterEdges | Edge::InsideVertical, LineWeight::Thin);
}

void costingCard(Workbook& book) {
    Sheet s = book.activeSheet();
    s.setName(QString::fromUtf8("Калькуляция"));
    // A №, B name (runs on over C..H, which stay empty in product rows), I norm, J price,
    // K spacer, L sum, M recipe number. F..K hold the dish name.
    widths(s, {4.5, 16, 3.5, 3, 9, 8, 8, 6, 13, 11, 2, 12, 8});
    russianNumbers(s, "A1:M400");
    text(s, "A1", "Организация:");
    text(s, "A2", "Предприятие:");
    s.setBorders(cells("D1:M1"), Edge::Bottom, LineWeight::Thin);
    s.setBorders(cells("D2:M2"), Edge::Bottom, LineWeight::Thin);
    // A3 gets the title, L3 the card and calculation numbers.
    text(s, "A3", "КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № ", true);
    s.setFontSize(cells("A3"), 12);
    s.setBold(cells("L3"), true);
    s.setFontSize(cells("L3"), 12);
    s.setAlignment(cells("L3"), Alignment::Left);
    text(s, "A4", "Блюдо:");
    // A long dish name wraps onto a second line instead of running under the recipe number:
    // two lines hold about 80 characters.
    s.merge(cells("F4:K4"));
    s.setBold(cells("F4:K4"), true);
    s.setWrap(cells("F4:K4"), true);
    s.setRowHeight(4, 26);
    text(s, "L4", "Рец. №", false);
    s.setAlignment(cells("L4"), Alignment::Right);
    // C5 day, E5 month, H5 year; L5 the date of registration.
    text(s, "A5", "от");
    s.setAlignment(cells("C5"), Alignment::Right);
    text(s, "J5", "Дата утв.:");
    s.setAlignment(cells("J5"), Alignment::Right);
    s.setAlignment(cells("L5"), Alignment::Left);
    text(s, "A7", "№");
    text(s, "B7", "Наименование продуктов");
    s.merge(cells("B7:H7"));
    text(s, "I7", "Норма на 100 блюд, г");
    text(s, "J7", "Цена за 1 г, руб.");
    text(s, "K7", "");
    s.merge(cells("J7:K7"));
    text(s, "L7", "Сумма, руб.");
    heading(s, cells("A7:L7"));
    s.setRowHeight(7, 39); // three lines: the headings name their units
    // The product rows and the totals below them.
    s.setNumberFormat(cells("I8:I400"), QStringLiteral("0.0"));
    s.setNumberFormat(cells("J8:J400"), QStringLiteral("0.0000"));
    s.setNumberFormat(cells("L8:L400"), QStringLiteral("0.00"));
    // Column A keeps the general alignment: the captions of the totals run on to the right.
    s.setAlignment(cells("I8:I400"), Alignment::Right);
    book.fitToPageWidth(1);
}

void menu(Workbook& book) {
    Sheet s = book.activeSheet();
    s.setName(QString::fromUtf8("Меню"));
    // A number, B name (C..H hold the merged date row and the product list), I yield, J price,
    // K energy or proteins, L fats, M carbohydrates, N energy.
    widths(s, {6, 40, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 9, 12, 8, 8, 12, 7});
    russianNumbers(s, "A1:N2000");
    text(s, "J1", "УТВЕРЖДАЮ");
    text(s, "J2", "Директор ______________");
    text(s, "A3", "МЕНЮ", true);
    s.setFontSize(cells("A3"), 14);
    s.merge(cells("A3:N3"));
    s.setAlignment(cells("A3:N3"), Alignment::Center);
    text(s, "A4", "Дата:");
    s.setBold(cells("A5"), true);
    s.setAlignment(cells("A5"), Alignment::Left);
    text(s, "A8", "№");
    text(s, "B8", "Наименование блюда");
    s.merge(cells("B8:H8"));
    text(s, "I8", "Выход, г");
    text(s, "J8", "Цена, руб.");
    // K holds the energy alone in one mode and the proteins beside L..N in the other: the
    // headings follow what the menu holds, and stay empty over a menu without them.
    const QString full = QStringLiteral("COUNTA(L10:N2000)>0");
    s.setFormula(
        8, 11,
        QStringLiteral("=IF(%1;\"Белки, г\";IF(COUNTA(K10:K2000)>0;\"Ккал\";\"\"))").arg(full));
    s.setFormula(8, 12, QStringLiteral("=IF(%1;\"Жиры, г\";\"\")").arg(full));
    s.setFormula(8, 13, QStringLiteral("=IF(%1;\"Углеводы, г\";\"\")").arg(full));
    s.setFormula(8, 14, QStringLiteral("=IF(%1;\"Ккал\";\"\")").arg(full));
    heading(s, cells("A8:N8"));
    s.setRowHeight(8, 26);
    s.setAlignment(cells("A10:A2000"), Alignment::Center);
    // Long names, menu titles and product lists wrap within the table, and their rows grow.
    s.setWrap(cells("B10:B2000"), true);
    // A menu of many days runs over pages, each of which carries the headings.
    s.printOnEveryPage(std::pair(8, 8), std::nullopt);
    // Figures stand to the right; the price column is wide enough for "1234 р. 56 к.".
    s.setAlignment(cells("I10:N2000"), Alignment::Right);
    book.fitToPageWidth(1);
}

void statement(Workbook& book) {
    Sheet s = book.activeSheet();
    s.setName(QString::fromUtf8("Ведомость"));
    widths(s, {15, 54, 14, 14}); // A holds "Предприятие:" whole
    russianNumbers(s, "A1:D3000");
    text(s, "A1", "СВОДНАЯ ВЕДОМОСТЬ ПРОДУКТОВ", true);
    s.setFontSize(cells("A1"), 14);
    s.merge(cells("A1:D1"));
    s.setAlignment(cells("A1:D1"), Alignment::Center);
    text(s, "A3", "Предприятие:");
    s.merge(cells("B3:D3"));
    s.setBorders(cells("B3:D3"), Edge::Bottom, LineWeight::Thin);
    text(s, "A4", "Дата:");
    s.setAlignment(cells("B4"), Alignment::Left);
    text(s, "A6", "Код");
    text(s, "B6", "Наименование продукта");
    text(s, "C6", "Брутто, г");
    text(s, "D6", "Нетто, г");
    heading(s, cells("A6:D6"));
    s.setNumberFormat(cells("C7:D3000"), QStringLiteral("0.0"));
    // A long product name wraps, and its row grows.
    s.setWrap(cells("B7:B3000"), true);
    s.setAlignment(cells("A7:A3000"), Alignment::Center);
    s.printOnEveryPage(std::pair(6, 6), std::nullopt);
    book.addName(QString::fromUtf8("Старт_Табл"), 1, cells("A7"));
    book.addName(QString::fromUtf8("Код_Кол"), 1, cells("A6"));
    book.addName(QString::fromUtf8("Имя_Кол"), 1, cells("B6"));
    book.addName(QString::fromUtf8("Брутто_Кол"), 1, cells("C6"));
    book.addName(QString::fromUtf8("Нетто_Кол"), 1, cells("D6"));
    book.addName(QString::fromUtf8("Предпр_Имя"), 1, cells("B3:D3"));
    book.addName(QString::fromUtf8("Дата_Яч"), 1, cells("B4"));
    book.fitToPageWidth(1);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: darvela-templates FOLDER\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QTemporaryDir profile;
    Office::Options o;
    o.profileFolder = profile.path();
    o.headless = true;
    Office office(o);
    try {
        const std::pair<const char*, void (*)(Workbook&)> all[] = {
            {"calc.xlt", costingCard}, {"menucalc.xlt", menu}, {"svod_calc.xlt", statement}};
        for (const auto& [name, make] : all) {
            Workbook book = office.newWorkbook();
            make(book);
            book.saveAs(QDir(folder).filePath(QString::fromLatin1(name)),
                        FileFormat::Excel97Template);
            book.close();
        }
    } catch (const Error& e) {
        err << e.description() << '\n';
        office.stop();
        return 1;
    }
    office.stop();
    return 0;
}
