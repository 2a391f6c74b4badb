#include "menus/corrections.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/helpers.h"
#include "core/menu_model.h"
#include "costing/points_of_sale.h"
#include "costing/price_rule.h"
#include "menus/composing.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <cmath>

namespace darvela::menus {

namespace {

const QString Module = QStringLiteral("frmMenu");

void validation(Context& ctx, const QString& text) {
    Show_Err(ctx.prompts, text, QString(), QString(), 0);
}

void runtime(Context& ctx, const Error& e, const char* procedure) {
    Show_Err(ctx.prompts, QStringLiteral("Ошибка выполнения функции:") + CR + e.description(),
             Module, QString::fromLatin1(procedure), e.number());
}

QString q(const QString& identifier) {
    return Database::quote(identifier);
}

// A number as every box of the program takes it: digits with a decimal comma or point, and a
// sign where a box admits one; no exponent, and no more digits than a double holds, so that what
// is stored is what was typed. Nothing for any other text.
std::optional<double> typedNumber(const QString& typed, bool signedNumber) {
    QString s = typed.trimmed();
    if (signedNumber && s.startsWith(QLatin1Char('-')))
        s.remove(0, 1);
    int digits = 0;
    int separators = 0;
    bool leading = true;
    for (const QChar c : s) {
        if (c == u',' || c == u'.') {
            ++separators;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        leading = leading && c == u'0';
        digits += leading ? 0 : 1;
    }
    if (separators > 1 || digits > 15 || s.size() == separators)
        return std::nullopt;
    return numbers::parse(typed);
}

// A yield typed in parts (150/50), each part such a number or empty: its value, or nothing.
std::optional<double> typedYield(const QString& typed) {
    if (!yieldPartsAre(typed,
                       [](const QString& part) { return typedNumber(part, false).has_value(); }))
        return std::nullopt;
    return Summ_Out(typed.trimmed());
}

// Inside a correction's write: what another copy changed since the correction read it. The
// write is rolled back and the user told, as a refused answer is.
struct ChangedMeanwhile {
    QString text;
};
[[noreturn]] void changedMeanwhile(const QString& what) {
    throw ChangedMeanwhile{what + QStringLiteral(" Цена не исправлена.")};
}

// (100 + markup) × p / 100, in the order of the price rule.
double raised(double p, double markup) {
    return numbers::checked((100 + markup) * p / 100);
}

} // namespace

bool samePrice(double a, double b) {
    if (a == b)
        return true;
    return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

bool Price_Prod_Correct(Context& ctx, MenuModel& model, int n, int i, int idReal,
                        const QDate& today) {
    try {
        const clsProds& line = model.dishProds(n).Item(i);
        bool whole = false;
        const int kod = line.Kod.toInt(&whole);
        if (!whole)
            throw Error(errc::TypeMismatch, QStringLiteral("Несовпадение типов"));

        const BasePaths& p = ctx.paths;
        Database& db = ctx.connections.db(1);
        const Rows found = db.query(
            QStringLiteral("SELECT p.rowid AS r, p.Price AS Price, p.Nac AS Nac, p.EdI AS EdI, "
                           "u.Pref AS Pref, u.Koef AS Koef FROM %1 p, %2 s, %3 u "
                           "WHERE p.KodProd = ? AND s.ID = p.ID_Sel AND u.ID = p.EdI "
                           "ORDER BY p.rowid LIMIT 1")
                .arg(q(p.tbProdCalc), q(p.Table_Client), q(p.tbEDI)),
            {kod});
        if (found.empty()) {
            validation(ctx, QStringLiteral("Продукт не найден в базе цен!"));
            return false;
        }
        const Row& row = found.front();
        const QString unit = row.text(QStringLiteral("Pref"));
        const double f =
            row.isNull(QStringLiteral("Koef")) ? 1 : row.number(QStringLiteral("Koef"));
        const QVariant unitId = row.value(QStringLiteral("EdI"));
        const double b = row.number(QStringLiteral("Price"));
        const qint64 priceRow = row.value(QStringLiteral("r")).toLongLong();
        // The price of the unit named in the prompt, as the line is costed.
        const double P = numbers::divide(numbers::divide(line.En, line.Brutto), f);

        const auto answer =
            ctx.prompts.input(QStringLiteral("Введите новую цену за ") + unit,
                              QStringLiteral("Корректировка цены в меню"), numbers::plain(P));
        const auto typed = answer ? typedNumber(*answer, true) : std::nullopt;
        if (!typed) {
            validation(ctx, QStringLiteral("Необходимо указать число!"));
            return false;
        }
        const double x = *typed;
        if (x == 0) {
            validation(ctx, QStringLiteral("Не допускается значения 0"));
            return false;
        }
        // A price below 0 is no price, as 0 is none.
        if (x < 0) {
            validation(ctx, QStringLiteral("Не допускается отрицательное значение цены"));
            return false;
        }
        if (samePrice(x, P)) {
            validation(ctx, QStringLiteral("Значение не изменено!"));
            return false;
        }

        // Read before the transaction: a setting beyond sense is reported, and nothing waits
        // for the user inside it.
        const double global = costing::Get_Global_Nac(ctx.settings);
        {
            Transaction t(db);
            // The point and the price row were read before the question; another copy of the
            // program may have deleted either meanwhile.
            if (!costing::pointExists(db, p.tbReal, idReal))
                changedMeanwhile(QStringLiteral("Точка реализации удалена другой копией "
                                                "программы."));
            const Rows rowNow = db.query(
                QStringLiteral("SELECT Price, Nac, EdI FROM %1 WHERE rowid = ? AND KodProd = ?")
                    .arg(q(p.tbProdCalc)),
                {priceRow, kod});
            if (rowNow.empty())
                changedMeanwhile(QStringLiteral("Строка цены продукта удалена другой копией "
                                                "программы."));
            // The price offered and the markup worked out rest on the row as it was read.
            for (const char* c : {"Price", "Nac", "EdI"}) {
                const QString column = QString::fromLatin1(c);
                if (rowNow.front().value(column) != row.value(column))
                    changedMeanwhile(QStringLiteral("Цена продукта изменена другой копией "
                                                    "программы."));
            }
            const Rows rule = db.query(
                QStringLiteral("SELECT rowid AS r FROM %1 WHERE ID_Real = ? AND KodProd = ? "
                               "ORDER BY rowid LIMIT 1")
                    .arg(q(p.tbProdCalc)),
                {idReal, kod});
            const auto ruleValues = [&] {
                // The rule comes on top of the delivery, global and point markups that the price
                // rule applies as well, so that the next costing gives the price typed.
                double base = b;
                if (!row.isNull(QStringLiteral("Nac")))
                    base = raised(base, row.number(QStringLiteral("Nac")));
                base = raised(base, global);
                base = raised(base, numbers::toInt32(costing::Get_Real_Nac(ctx, idReal)));
                const double nac = numbers::checked(numbers::divide(x, base) * 100 - 100);
                return Values{{QStringLiteral("KodProd"), kod},
                              {QStringLiteral("ID_Real"), idReal},
                              {QStringLiteral("EDI"), unitId},
                              {QStringLiteral("Nac"), nac},
                              {QStringLiteral("Date"), numbers::formatDate(today)}};
            };
            if (!rule.empty())
                db.update(p.tbProdCalc, rule.front().value(QStringLiteral("r")).toLongLong(),
                          ruleValues());
            else if (samePrice(P, b))
                db.update(p.tbProdCalc, priceRow, {{QStringLiteral("Price"), x}});
            else
                db.insert(p.tbProdCalc, ruleValues());
            t.commit();
        }

        for (int list = 1; list <= model.dishProdsCount(); ++list)
            for (clsProds& l : model.dishProds(list)) {
                bool ok = false;
                if (l.Kod.toInt(&ok) != kod || !ok)
                    continue;
                if (P == 0 || l.En == 0)
                    l.En = numbers::checked(l.Brutto * x * f);
                else
                    l.En = numbers::checked(numbers::divide(l.En * x, P));
            }
        return true;
    } catch (const ChangedMeanwhile& c) {
        validation(ctx, c.text);
        return false;
    } catch (const Error& e) {
        runtime(ctx, e, "Price_Prod_Correct");
        return false;
    }
}

bool CorPrice(Context& ctx, MenuModel& model, int k, int slot) {
    try {
        colBludo& menu = model.menu(k);
        const int j = lineOfSlot(menu, slot);
        if (j == 0) {
            validation(ctx, QStringLiteral("Рецептура не обнаружена в массиве!"));
            return false;
        }
        clsProds& line = menu.Item(j);
        const double c = costing::Get_Bludo_Price(model, ctx.settings, slot, line.SV());
        const QString offered = numbers::format(c, 2);
        const auto answer = ctx.prompts.input(QStringLiteral("Введите стоимость готового изделия:"),
                                              QStringLiteral("Корректировка цены"), offered);
        if (!answer || answer->trimmed().isEmpty())
            return false;
        // The price offered is rounded; taking it unchanged must not move the markup.
        if (answer->trimmed() == offered)
            return false;
        const auto y = typedNumber(*answer, true);
        if (!y) {
            validation(ctx, QStringLiteral("Цена может быть указана только числом!"));
            return false;
        }
        if (*y < 0) {
            validation(ctx, QStringLiteral("Не допускается отрицательное значение цены"));
            return false;
        }
        const double p0 = costing::Get_Bludo_Price(model, ctx.settings, slot, 0);
        line.SV() = numbers::checked(numbers::divide(*y, p0) * 100 - 100);
        return true;
    } catch (const Error& e) {
        runtime(ctx, e, "CorPrice");
        return false;
    }
}

bool ReCalcOut(Context& ctx, MenuModel& model, int k, int slot) {
    try {
        if (slot < 1 || slot > model.dishProdsCount() || model.dishProds(slot).empty())
            return false;
        colBludo& menu = model.menu(k);
        const int j = lineOfSlot(menu, slot);
        if (j == 0) {
            ctx.prompts.message(QStringLiteral("Не найдена рецептура в меню."),
                                Prompts::Icon::Critical, QString());
            return false;
        }
        clsProds& line = menu.Item(j);
        const double old = Summ_Out(line.out);
        const auto refuse = [&] {
            ctx.prompts.message(QStringLiteral("Ошибочный выход рецептуры!"),
                                Prompts::Icon::Critical, QString());
            return false;
        };
        if (old == 0)
            return refuse();
        const auto answer = ctx.prompts.input(QStringLiteral("Введите новый выход"), QString(),
                                              numbers::plain(old));
        if (!answer || answer->trimmed().isEmpty())
            return false;
        // Typed as the yield box takes it: parts of plain numbers, so never below 0. Any other
        // answer is a wrong yield, as one of no value is.
        const auto typed = typedYield(*answer);
        if (!typed || *typed == 0)
            return refuse();
        const double now = *typed;
        const QString text = numbers::plain(now);
        line.out = text;
        for (clsProds& p : model.dishProds(slot)) {
            p.out = text;
            p.Brutto = numbers::checked(numbers::divide(p.Brutto, old) * now);
            p.Netto = numbers::checked(numbers::divide(p.Netto, old) * now);
            p.En = numbers::checked(numbers::divide(p.En, old) * now);
        }
        return true;
    } catch (const Error& e) {
        runtime(ctx, e, "ReCalcOut");
        return false;
    }
}

} // namespace darvela::menus
