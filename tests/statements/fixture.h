#pragma once

#include "core/context.h"
#include "core/instance_lock.h"
#include "documents/excel.h"
#include "platform/settings_store.h"
#include "platform/spreadsheet/workbook.h"
#include "support/scripted_prompts.h"
#include "support/xls_reader.h"

#include <QTemporaryDir>
#include <memory>

namespace darvela::testing {

// A data folder of three small bases and the two templates that the statements fill, started
// up as the program starts: settings of its own, the four connections, the menu variants.
//
// menucalc.xlt: "Меню" in A1, font 10 everywhere, nothing else.
// svod_calc.xlt: Старт_Табл A8, Код_Кол A7, Имя_Кол B7, Брутто_Кол D7, Нетто_Кол E7, the
// enterprise B2:D2, the date B4, and the template's own "ед." in C8:C12, between the name and
// the gross columns, which the export must leave alone.
struct StatementsData {
    QTemporaryDir dir;
    QTemporaryDir config;
    SettingsStore store{config.filePath(QStringLiteral("settings.json"))};
    ScriptedPrompts prompts;
    std::unique_ptr<Context> context;
    InstanceLock lock{config.filePath(QStringLiteral("lock"))};
    // oExcel over the office that the whole test program shares.
    Excel excel;

    StatementsData();
    QString folder() const { return dir.filePath(QStringLiteral("TRZ_Bases")); }
    QString templates() const { return folder() + QStringLiteral("/Шаблоны"); }
    QString costingBase() const { return folder() + QStringLiteral("/DB/db101.mdb"); }
    Context& ctx() { return *context; }
    Database& costing();
    void exec(const QString& sql);
    void setCalc(const QString& key, const QString& value);

    // The three templates that the data tool ships, in place of the small ones.
    void useShippedTemplates();

    // The workbook stored as .xls and opened by the second reader.
    std::unique_ptr<XlsReader> readBack(spreadsheet::Workbook& book, const QString& name);
};

// Adds a dish to menu k: its product lines (code, name, short name, gross, net, cost) in
// group `group`; gives the number of its product list.
struct Product {
    int code;
    QString name;
    QString shortName;
    double gross;
    double net;
    double cost;
};
int addDish(MenuModel& model, int k, const QString& name, const QString& yield,
            const QString& group, const std::vector<Product>& products,
            const QString& portions = QString(), const QString& nutrients = QString(),
            const QString& recipeNumber = QString(), double markup = 0);

} // namespace darvela::testing
