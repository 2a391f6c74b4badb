#pragma once

// A data folder with the sample templates, its settings and the menus being composed: what the
// document tests of this folder start from.

#include "core/context.h"
#include "documents/excel.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/test_office.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>

namespace darvela::testing {

inline QString u(const char* s) {
    return QString::fromUtf8(s);
}

struct Product {
    const char* name;
    double brutto;
    double en; // the line's cost for one portion
};

// The user, who may also do something while the status line speaks.
struct Prompts : ScriptedPrompts {
    std::function<void(const QString&)> onStatus;
    void status(const QString& text) override {
        ScriptedPrompts::status(text);
        if (onStatus)
            onStatus(text);
    }
};

// A data folder with the sample templates, settings of its own and the menus being composed.
struct Kitchen {
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("settings.json"))};
    Prompts prompts;
    Context context{store, prompts, dir.path()};
    Excel excel{testOffice()};

    Kitchen() {
        const QString templates = dir.filePath(u("Шаблоны"));
        QDir().mkpath(templates);
        for (const char* name : {"calc.xlt", "menucalc.xlt", "svod_calc.xlt"})
            QFile::copy(QStringLiteral(DARVELA_SOURCE_DIR "/data/sample/") + u("Шаблоны/") +
                            QString::fromLatin1(name),
                        templates + u'/' + QString::fromLatin1(name));
        context.paths.Dir_book = dir.path();
        context.model.recreateMenus({u("Основное меню"), u("Диетическое меню")});
    }
    ~Kitchen() {
        for (auto& b : excel.openWorkbooks())
            b.close();
    }

    // The group of the dishes added from now on.
    QString group = QStringLiteral("Первые блюда");

    QString templatePath() const { return dir.filePath(u("Шаблоны/calc.xlt")); }

    // A dish line in menu k with its product lines; gives the number of its list.
    int addDish(int k, const QString& name, const QString& yield, double markup,
                std::initializer_list<Product> products, const QString& recipe = {}) {
        const int list = context.model.newDishProds();
        clsProds& line = context.model.menu(k).Add();
        line.FullName = line.ShortName = name;
        line.out = yield;
        line.ID = QString::number(list);
        line.ID_Price = recipe;
        line.SV() = markup;
        for (const Product& p : products) {
            clsProds& l = context.model.dishProds(list).Add();
            l.FullName = l.ShortName = u(p.name);
            l.Brutto = l.Netto = p.brutto;
            l.En = p.en;
            l.NameND = name;
            l.ID = group; // the dish's group, as the menu print takes it
            l.out = yield;
            l.Num_Norm = QStringLiteral("12");
            l.Num_In_Base = QStringLiteral("3");
            l.ID_Prod = QStringLiteral("2024-03-01 00:00:00");
        }
        return list;
    }

    void set(int section, const char* key, const char* value) {
        context.settings.Save_Reg(section, u(key), u(value));
    }

    // The workbook as a file, read by the second reader.
    QString saved(spreadsheet::Workbook book, const QString& name = QStringLiteral("card.xls")) {
        const QString path = dir.filePath(name);
        book.saveAs(path);
        return path;
    }
};

inline const std::initializer_list<Product> ThreeProducts = {
    {"Картофель", 120, 6.00}, {"Морковь", 30, 0.75}, {"=Масло \"Крестьянское\"", 10, 1.5}};

} // namespace darvela::testing
