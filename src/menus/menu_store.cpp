#include "menus/menu_store.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/helpers.h"
#include "core/menu_model.h"
#include "core/schema_upgrade.h"
#include "costing/points_of_sale.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <QDateTime>
#include <array>
#include <optional>

namespace darvela::menus {

namespace {

const QString Module = QStringLiteral("frmMenu");

QString q(const QString& identifier) {
    return Database::quote(identifier);
}

// A text that the model keeps empty goes in as NULL: the yield and nutrient columns refuse
// the empty text, and an empty date or code is no value.
QVariant orNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// A stored date as the program writes dates: the day, and its time when it has one.
QString dateText(const QVariant& stored) {
    const QString s = stored.toString();
    const auto dt = numbers::parseDateTime(s);
    if (!dt)
        return s;
    if (dt->time() == QTime(0, 0))
        return numbers::formatDate(dt->date());
    return numbers::formatDateTime(*dt);
}

QString numberText(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? numbers::plain(d) : v.toString();
}

// The yield of a row: sOut when present, else Out, else "0".
QString yieldOf(const Row& r) {
    if (r.has(QStringLiteral("sOut")) && !r.isNull(QStringLiteral("sOut")) &&
        !r.text(QStringLiteral("sOut")).isEmpty())
        return r.text(QStringLiteral("sOut"));
    if (!r.isNull(QStringLiteral("Out")))
        return numberText(r.value(QStringLiteral("Out")));
    return QStringLiteral("0");
}

QString optionalText(const Row& r, const char* column) {
    const QString c = QString::fromUtf8(column);
    return r.has(c) && !r.isNull(c) ? r.text(c) : QString();
}

QString valueOf(const Row& r, const QString& column) {
    return r.has(column) && !r.isNull(column) ? r.value(column).toString()
                                              : QStringLiteral("\x01null");
}

// The dish's own values: a change of any of them starts the next dish.
QStringList dishIdentity(const Row& r) {
    QStringList id;
    for (const char* c :
         {"NameBl", "Code_Dish", "Out", "sOut", "Kol", "Хим_состав", "Кол_порц", "BaseName"})
        id << valueOf(r, QString::fromUtf8(c));
    return id;
}

// The card codes of one placement. A dish added with the register full carries them on its
// first row only, or not at all, so a row without them belongs to the dish above it; a code
// that differs from the dish's own starts another placement of the same dish.
class Placement {
public:
    void start(const Row& r) {
        codes_ = {};
        startsAnother(r);
    }
    bool startsAnother(const Row& r) {
        bool another = false;
        for (std::size_t i = 0; i < Columns.size(); ++i) {
            const QString column = QString::fromUtf8(Columns[i]);
            if (!r.has(column) || r.isNull(column))
                continue;
            const QString v = r.value(column).toString();
            if (!codes_[i])
                codes_[i] = v;
            else if (*codes_[i] != v)
                another = true;
        }
        return another;
    }

private:
    static constexpr std::array<const char*, 3> Columns = {"Реестр_Код", "Код_Карты",
                                                           "Код_Калькуляции"};
    std::array<std::optional<QString>, 3> codes_;
};

} // namespace

QString storedDate(const QDate& date) {
    return numbers::formatDate(date);
}

QString notSavedText(const QString& name, const QDate& date) {
    return QStringLiteral("Меню ") + name + QStringLiteral(" на ") + storedDate(date) +
           QStringLiteral(" не сохранено, в базе осталась прежняя копия.");
}

// Whether the saved menus have the index that starts with point and date (and name): the
// data tool gives it every base it makes or converts. With it, the lists below come from one
// seek per value they return; without it, from grouping the point's rows, as slowly as before.
bool MenuStore::indexed(const QStringList& leading) {
    return ctx_.connections.db(1).hasIndex(ctx_.paths.tbMenu, leading);
}

QStringList MenuStore::Load_Menu_Dates(int idReal) {
    Hourglass h(ctx_.prompts);
    ctx_.prompts.status(QStringLiteral("Загрузка дат..."));
    QStringList dates;
    ctx_.connections.SelectConnect(1);
    QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3 = ?1 ORDER BY %1");
    if (indexed({QStringLiteral("ID_Real"), QStringLiteral("Date")}))
        // Ten years of one point are a million rows and 3,650 dates: from each date the next
        // one is a seek. A missing date comes first, as ORDER BY puts it.
        sql = QStringLiteral(
            "WITH RECURSIVE later(d) AS ("
            " SELECT (SELECT MIN(%1) FROM %2 WHERE %3 = ?1)"
            " UNION ALL"
            " SELECT (SELECT MIN(%1) FROM %2 WHERE %3 = ?1 AND %1 > later.d) FROM later"
            " WHERE later.d IS NOT NULL)"
            " SELECT NULL AS %1 WHERE EXISTS (SELECT 1 FROM %2 WHERE %3 = ?1 AND %1 IS NULL)"
            " UNION ALL"
            " SELECT d FROM later WHERE d IS NOT NULL");
    if (auto rows = ctx_.connections.OpenSQL(
            sql.arg(q(QStringLiteral("Date")), q(ctx_.paths.tbMenu), q(QStringLiteral("ID_Real"))),
            {idReal}))
        for (const Row& r : *rows)
            dates << r.text(QStringLiteral("Date"));
    ctx_.prompts.status(QStringLiteral("Загрузка дат...OK"));
    return dates;
}

QStringList MenuStore::MenuReadNames(const QDate& date, int idReal) {
    QStringList names;
    ctx_.connections.SelectConnect(1);
    // In the order they were saved: by the first row of each.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 AND %4 = ?2 "
                                 "GROUP BY %1 ORDER BY MIN(%5)");
    if (indexed({QStringLiteral("ID_Real"), QStringLiteral("Date"), QStringLiteral("NameMenu")}))
        // One seek per name, and one for its first row; a missing name is one of them.
        sql = QStringLiteral(
            "WITH RECURSIVE later(n) AS ("
            " SELECT (SELECT MIN(%1) FROM %2 WHERE %3 = ?1 AND %4 = ?2)"
            " UNION ALL"
            " SELECT (SELECT MIN(%1) FROM %2 WHERE %3 = ?1 AND %4 = ?2 AND %1 > later.n)"
            " FROM later WHERE later.n IS NOT NULL),"
            " saved(n) AS ("
            " SELECT NULL WHERE EXISTS (SELECT 1 FROM %2 WHERE %3 = ?1 AND %4 = ?2 AND %1 IS NULL)"
            " UNION ALL"
            " SELECT n FROM later WHERE n IS NOT NULL)"
            " SELECT n AS %1 FROM saved ORDER BY (SELECT %5 FROM %2"
            " WHERE %3 = ?1 AND %4 = ?2 AND %1 IS saved.n ORDER BY %5 LIMIT 1)");
    if (auto rows =
            ctx_.connections.OpenSQL(sql.arg(q(QStringLiteral("NameMenu")), q(ctx_.paths.tbMenu),
                                             q(QStringLiteral("ID_Real")),
                                             q(QStringLiteral("Date")), q(QStringLiteral("ID"))),
                                     {idReal, storedDate(date)}))
        for (const Row& r : *rows)
            names << r.text(QStringLiteral("NameMenu"));
    return names;
}

void MenuStore::ReadMenuFromBase(MenuModel& model, const QDate& date, int idReal,
                                 const QString& name, int k) {
    ctx_.connections.SelectConnect(1);
    const auto rows = ctx_.connections.OpenSQL(
        QStringLiteral("SELECT * FROM %1 WHERE Date = ? AND ID_Real = ? AND NameMenu = ? "
                       "ORDER BY ID")
            .arg(q(ctx_.paths.tbMenu)),
        {storedDate(date), idReal, name});
    if (!rows)
        return;
    colBludo& menu = model.menu(k);
    QStringList current;
    Placement placement;
    colBludo* products = nullptr;
    for (const Row& r : *rows) {
        const QStringList id = dishIdentity(r);
        if (!products || id != current || placement.startsAnother(r)) {
            current = id;
            placement.start(r);
            const int n = model.newDishProds();
            clsProds& line = menu.Add();
            line.FullName = line.ShortName = r.text(QStringLiteral("NameBl"));
            if (const QString hs = optionalText(r, "Хим_состав"); !hs.isEmpty())
                line.Kod = hs;
            line.Num_Norm = r.isNull(QStringLiteral("Кол_порц"))
                                ? QStringLiteral("0")
                                : numberText(r.value(QStringLiteral("Кол_порц")));
            line.out = yieldOf(r);
            line.SV() = r.number(QStringLiteral("Kol"));
            line.ID_Price = r.isNull(QStringLiteral("Code_Dish"))
                                ? QStringLiteral("0")
                                : r.text(QStringLiteral("Code_Dish"));
            line.ID_Prod = r.text(QStringLiteral("BaseName"));
            line.ID = QString::number(n);
            products = &model.dishProds(n);
        }
        clsProds& p = products->Add();
        p.Kod = r.value(QStringLiteral("KodProd"));
        p.FullName = r.text(QStringLiteral("FN"));
        p.ShortName = r.text(QStringLiteral("SN"));
        p.Brutto = r.number(QStringLiteral("Brutto"));
        p.Netto = r.number(QStringLiteral("Netto"));
        p.NameND = r.text(QStringLiteral("NameBl"));
        p.out = yieldOf(r);
        p.ID = r.text(QStringLiteral("BaseName"));
        p.En = r.number(QStringLiteral("Price"));
        if (r.has(QStringLiteral("Дата_Сост")) && !r.isNull(QStringLiteral("Дата_Сост")))
            p.ID_Price = dateText(r.value(QStringLiteral("Дата_Сост")));
        if (r.has(QStringLiteral("Дата_Утв")) && !r.isNull(QStringLiteral("Дата_Утв")))
            p.ID_Prod = dateText(r.value(QStringLiteral("Дата_Утв")));
        p.Num_In_Base = optionalText(r, "Код_Калькуляции");
        p.Num_Norm = optionalText(r, "Код_Карты");
        if (r.has(QStringLiteral("Реестр_Код")) && !r.isNull(QStringLiteral("Реестр_Код")))
            p.ID_MB = numbers::toInt16(r.number(QStringLiteral("Реестр_Код")));
    }
}

void MenuStore::replaceCopy(Database& db, MenuModel& model, int k, const QString& day, int idReal,
                            bool withSOut) {
    const QString table = ctx_.paths.tbMenu;
    const QString name = model.menuName(k);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE ID_Real = ? AND Date = ? AND NameMenu = ?")
                .arg(q(table)),
            {idReal, day, name});
    const colBludo& menu = model.menu(k);
    for (const clsProds& line : menu) {
        const int n = line.ID.toInt();
        if (n < 1 || n > model.dishProdsCount())
            continue;
        const colBludo& products = model.dishProds(n);
        const double portions = numbers::parse(line.Num_Norm).value_or(0);
        for (const clsProds& p : products) {
            Values v = {
                {QStringLiteral("KodProd"), p.Kod},
                {QStringLiteral("Out"), Summ_Out(line.out)},
                {QStringLiteral("Кол_порц"), portions},
            };
            if (withSOut)
                v.emplace_back(QStringLiteral("sOut"), orNull(line.out));
            v.emplace_back(QStringLiteral("NameBl"), line.FullName);
            if (!line.kodText().isEmpty())
                v.emplace_back(QStringLiteral("Хим_состав"), line.kodText());
            v.emplace_back(QStringLiteral("Kol"), line.SV());
            v.emplace_back(QStringLiteral("Price"), p.En);
            if (!p.ID_Prod.isEmpty())
                v.emplace_back(QStringLiteral("Дата_Утв"), p.ID_Prod);
            if (!p.ID_Price.isEmpty())
                v.emplace_back(QStringLiteral("Дата_Сост"), p.ID_Price);
            v.emplace_back(QStringLiteral("Brutto"), p.Brutto);
            v.emplace_back(QStringLiteral("Netto"), p.Netto);
            v.emplace_back(QStringLiteral("SN"), p.ShortName);
            v.emplace_back(QStringLiteral("FN"), p.FullName);
            v.emplace_back(QStringLiteral("BaseName"), p.ID);
            v.emplace_back(QStringLiteral("Date"), day);
            v.emplace_back(QStringLiteral("ID_Real"), idReal);
            v.emplace_back(QStringLiteral("Code_Dish"), line.ID_Price);
            v.emplace_back(QStringLiteral("NameMenu"), name);
            v.emplace_back(QStringLiteral("Реестр_Код"),
                           p.ID_MB == 0 ? QVariant() : QVariant(int(p.ID_MB)));
            v.emplace_back(QStringLiteral("Код_Карты"), orNull(p.Num_Norm));
            v.emplace_back(QStringLiteral("Код_Калькуляции"), orNull(p.Num_In_Base));
            db.insert(table, v);
        }
    }
}

MenuStore::SaveResult MenuStore::SaveMenuToBase(const MenuModel& constModel, const QDate& date,
                                                int idReal, int k) {
    // The lists are created on first touch; reading one that is absent counts as empty.
    MenuModel& model = const_cast<MenuModel&>(constModel);
    const QString table = ctx_.paths.tbMenu;
    const QString name = model.menuName(k);
    const QString day = storedDate(date);
    const QString where = QStringLiteral(" WHERE ID_Real = ? AND Date = ? AND NameMenu = ?");
    const QVariantList key = {idReal, day, name};
    const auto failed = [&](const Error& e) {
        Show_Err(ctx_.prompts, notSavedText(name, date) + CR + e.description(), Module,
                 QStringLiteral("SaveMenuToBase"), e.number());
        return SaveResult::Failed;
    };
    try {
        Database& db = ctx_.connections.db(1);
        // The earlier copy as it stands: its last row, or none. Another copy of the program may
        // save the same menu between the question and the write, which gives the menu rows of
        // its own; so the copy the user was asked about is looked up again inside the write's
        // transaction. The last row of a menu is one seek.
        const auto copyNow = [&] {
            const Rows r = db.query(
                QStringLiteral("SELECT MAX(ID) AS last FROM %1").arg(q(table)) + where, key);
            return r.empty() ? QVariant() : r.front().value(QStringLiteral("last"));
        };
        auto asked = copyNow();
        for (int round = 1;; ++round) {
            // Asked before the transaction begins, so nothing waits for the user inside it.
            // Asked again, the question says why: the copy in the base is not the one it was.
            const QString again =
                round == 1 ? QString()
                           : QStringLiteral("Другая копия программы только что сохранила это "
                                            "меню.") +
                                 CR;
            if (!asked.isNull() &&
                !ctx_.prompts.question(again + name + QStringLiteral(" на ") + day + CR +
                                           QStringLiteral(" уже существует в базе.") + CR +
                                           QStringLiteral(" Удалить его?"),
                                       Prompts::Icon::Question, QStringLiteral("Удаление меню")))
                return SaveResult::Declined;
            Hourglass h(ctx_.prompts);
            const bool withSOut = flExist(db, table, QStringLiteral("sOut"));
            Transaction t(db);
            // The point was chosen from a list read earlier; another copy may have deleted it.
            if (!costing::pointExists(db, ctx_.paths.tbReal, idReal)) {
                failed(Error(errc::Generic, costing::pointGoneText()));
                return SaveResult::PointGone;
            }
            const auto now = copyNow();
            // A copy saved meanwhile is replaced only after the user has been asked about it;
            // one gone meanwhile leaves nothing to replace.
            if (!now.isNull() && now != asked) {
                if (round == 3)
                    throw Error(errc::Generic,
                                QStringLiteral("Меню сохраняет в это же время другая копия "
                                               "программы."));
                asked = now;
                continue;
            }
            replaceCopy(db, model, k, day, idReal, withSOut);
            t.commit();
            return SaveResult::Saved;
        }
    } catch (const Error& e) {
        return failed(e);
    }
}

} // namespace darvela::menus
