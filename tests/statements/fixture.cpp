/*
 * Builds a data folder for each statement test and starts the program's context on it: three new
 * bases, two small templates, then startup pointed at the folder. The templates are written
 * through the shared office once per test program and only copied afterwards, so a test may change
 * its own copies freely. Dishes are added straight to the menu model and do not pass through the
 * bases.
 */
#include "statements/fixture.h"

#include "core/startup.h"
#include "data/sources/schema.h"
#include "platform/database.h"
#include "platform/spreadsheet/office.h"
#include "support/test_office.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace darvela::testing {

namespace sp = spreadsheet;

namespace {

// The two templates, made once for the whole test program.
struct Templates {
    QTemporaryDir dir;
    Templates() {
        sp::Office& office = testOffice();
        {
            sp::Workbook book = office.newWorkbook();
            sp::Sheet s = book.activeSheet();
            s.setText(1, 1, QStringLiteral("Меню"));
            // The range reads first row, first column, last row, last column: A1:P60 at size 10.
            s.setFontSize({1, 1, 60, 16}, 10);
            book.saveAs(dir.filePath(QStringLiteral("menucalc.xlt")),
                        sp::FileFormat::Excel97Template);
            book.close();
        }
        {
            sp::Workbook book = office.newWorkbook();
            sp::Sheet s = book.activeSheet();
            s.setText(1, 1, QStringLiteral("Ведомость продуктов"));
            // The empty third heading holds column C open, so gross stands in D and net in E,
            // where the names added below point.
            s.setBlock(
                7, 1,
                {{sp::Cell::text(QStringLiteral("Код")), sp::Cell::text(QStringLiteral("Продукт")),
                  sp::Cell::text(QStringLiteral("")), sp::Cell::text(QStringLiteral("Брутто")),
                  sp::Cell::text(QStringLiteral("Нетто"))}});
            for (int r = 8; r <= 12; ++r)
                s.setText(r, 3, QStringLiteral("ед."));
            // The table starts at row 8, right under the headings in row 7 that the column names
            // mark; moving the headings means moving these names with them.
            book.addName(QStringLiteral("Старт_Табл"), 1, sp::CellRange::cell(8, 1));
            book.addName(QStringLiteral("Код_Кол"), 1, sp::CellRange::cell(7, 1));
            book.addName(QStringLiteral("Имя_Кол"), 1, sp::CellRange::cell(7, 2));
            book.addName(QStringLiteral("Брутто_Кол"), 1, sp::CellRange::cell(7, 4));
            book.addName(QStringLiteral("Нетто_Кол"), 1, sp::CellRange::cell(7, 5));
            book.addName(QStringLiteral("Предпр_Имя"), 1, {2, 2, 2, 4});
            book.addName(QStringLiteral("Дата_Яч"), 1, sp::CellRange::cell(4, 2));
            book.saveAs(dir.filePath(QStringLiteral("svod_calc.xlt")),
                        sp::FileFormat::Excel97Template);
            book.close();
        }
    }
};

// The static is built at the first call, and its temporary folder lasts until the test program
// ends, so later fixtures can still copy from it.
const Templates& sharedTemplates() {
    static Templates t;
    return t;
}

} // namespace

// The order matters: folders first, since copying a file creates none, then bases and templates,
// and startup only when everything it is pointed at is in place.
StatementsData::StatementsData() : excel(testOffice()) {
    const QString bases = folder() + QStringLiteral("/DB");
    QDir().mkpath(bases);
    QDir().mkpath(templates());
    data::schema::makeCostingBase(bases + QStringLiteral("/db101.mdb"));
    data::schema::makeProductBase(bases + QStringLiteral("/db011.mdb"));
    data::schema::makeDishBase(bases + QStringLiteral("/bl_base.mdb"), {});
    for (const char* name : {"menucalc.xlt", "svod_calc.xlt"})
        QFile::copy(sharedTemplates().dir.filePath(QString::fromUtf8(name)),
                    this->templates() + QLatin1Char('/') + QString::fromUtf8(name));
    context = std::make_unique<Context>(store, prompts, dir.path());
    startUp(*context, lock, {QStringLiteral("/DIR:") + folder()});
    // This goes through the context's connection 1, so it cannot move above the startup.
    exec(QStringLiteral("INSERT INTO dt105(ID, Pref, Koef) VALUES (1, 'кг', 1), (2, 'шт', 1)"));
}

void StatementsData::useShippedTemplates() {
    for (const char* name : {"calc.xlt", "menucalc.xlt", "svod_calc.xlt"}) {
        const QString to = templates() + QLatin1Char('/') + QString::fromUtf8(name);
        // QFile::copy refuses to overwrite, so the small template has to go first. For calc.xlt
        // the fixture made no small one, and the removal simply does nothing.
        QFile::remove(to);
        QFile::copy(QStringLiteral(DARVELA_SOURCE_DIR "/data/sample/Шаблоны/") +
                        QString::fromUtf8(name),
                    to);
    }
}

Database& StatementsData::costing() {
    return context->connections.db(1);
}

void StatementsData::exec(const QString& sql) {
    costing().exec(sql);
}

void StatementsData::setCalc(const QString& key, const QString& value) {
    context->settings.Save_Reg(Settings::Calc, key, value);
}

// The book stays open and is still the caller's to close. A file that cannot be read fails the
// test, yet the caller gets a reader all the same, never null. The name becomes the file name in
// the test's folder, so use a different one for each book stored.
std::unique_ptr<XlsReader> StatementsData::readBack(sp::Workbook& book, const QString& name) {
    const QString path = dir.filePath(name + QStringLiteral(".xls"));
    book.saveAs(path);
    auto reader = std::make_unique<XlsReader>(path);
    EXPECT_TRUE(reader->isOpen()) << path.toStdString();
    return reader;
}

int addDish(MenuModel& model, int k, const QString& name, const QString& yield,
            const QString& group, const std::vector<Product>& products, const QString& portions,
            const QString& nutrients, const QString& recipeNumber, double markup) {
    // The product list comes first because the dish refers to it by number: if the new list is 3,
    // the dish's ID is the text "3".
    const int n = model.newDishProds();
    for (const Product& p : products) {
        clsProds& line = model.dishProds(n).Add();
        line.Kod = QString::number(p.code);
        line.FullName = p.name;
        line.ShortName = p.shortName;
        line.Brutto = p.gross;
        line.Netto = p.net;
        line.En = p.cost;
        // On a product line ID holds the group, while on the dish below it holds the list number.
        // Dish name and yield are repeated on each line.
        line.ID = group;
        line.NameND = name;
        line.out = yield;
    }
    clsProds& dish = model.menu(k).Add();
    dish.FullName = name;
    dish.ShortName = name;
    dish.out = yield;
    dish.ID = QString::number(n);
    dish.ID_Price = recipeNumber;
    dish.Num_Norm = portions;
    // Without nutrients Kod keeps whatever value a newly added line has.
    if (!nutrients.isEmpty())
        dish.Kod = nutrients;
    dish.SV() = markup;
    return n;
}

} // namespace darvela::testing
