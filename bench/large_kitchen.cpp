/*
 * Builds the data folders the measurements run on and reuses a finished one. For the large
 * kitchen, formulas on product and dish numbers write a text source, the data tool turns it into
 * databases, and a bulk insert adds menus and registrations. The source and the history use the
 * same name and product formulas, so a change on one side must be made on the other for saved
 * menus to keep naming existing dishes. The marker file is written last; a failure throws before
 * it, and the next call then starts from an emptied folder.
 */
#include "large_kitchen.h"

#include "data/sources/create.h"
#include "platform/database.h"
#include "platform/error.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <SQLiteCpp/SQLiteCpp.h>
#include <array>

namespace darvela::bench {

namespace {

using Shape = LargeKitchenShape;

// Written last into a kitchen's folder, with the make's edition: a kitchen of another edition,
// or one cut short, is made again. Raise the edition when the data tool's bases or this
// generator change.
const QString Marker = QStringLiteral("complete");
const QString Edition = QStringLiteral("5");

// A missing marker and one of another edition both give false; the trim takes off the newline that
// markMade writes.
bool isMade(const QString& folder) {
    QFile f(folder + QLatin1Char('/') + Marker);
    return f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).trimmed() == Edition;
}

// Stems of product names, so that the names look like a store's and type-ahead finds many.
const std::array<const char*, 24> Stems = {
    "Картофель", "Морковь",  "Свёкла",  "Капуста", "Лук",    "Чеснок", "Огурцы",  "Томаты",
    "Яблоки",    "Говядина", "Свинина", "Курица",  "Минтай", "Молоко", "Сметана", "Творог",
    "Сыр",       "Масло",    "Мука",    "Крупа",   "Сахар",  "Соль",   "Хлеб",    "Яйцо"};

// The remainder picks the stem and the code keeps the name unique: 25 gives stem 1, "Морковь сорт
// 25".
QString productName(int code) {
    return QStringLiteral("%1 сорт %2").arg(QString::fromUtf8(Stems[size_t(code % 24)])).arg(code);
}
QString productShort(int code) {
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(Stems[size_t(code % 24)])).arg(code);
}
// 7 has no factor in common with 24, so 24 dishes in a row take 24 different stems: dish 1 takes
// stem 7, dish 2 stem 14.
QString dishName(int n) {
    return QStringLiteral("Блюдо %1 из %2")
        .arg(n)
        .arg(QString::fromUtf8(Stems[size_t((n * 7) % 24)]).toLower());
}
// One decimal with a decimal comma: 4.333 becomes "4,3".
QString comma(double v) {
    return QString::number(v, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

class TextFile {
public:
    explicit TextFile(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Error(1, QStringLiteral("не удалось записать ") + path);
        out_.setDevice(&file_);
        out_.setEncoding(QStringConverter::Utf8);
    }
    QTextStream& operator*() { return out_; }

private:
    // Declared before the stream and so destroyed after it: the stream's last buffered text still
    // finds the file open.
    QFile file_;
    QTextStream out_;
};

// QFile::copy does not overwrite, so an existing target has to go first.
void copyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw Error(1, QStringLiteral("не удалось скопировать ") + from);
}

struct GroupPlan {
    QString table, name;
    int dishes;
};

// The order fixes the dish numbers, which writeSource counts through the groups: 1 to 1000 in the
// big group, 1001 to 1100 in the small one, the rest after them.
std::vector<GroupPlan> groupPlan() {
    std::vector<GroupPlan> plan = {
        {QLatin1String(BigGroupTable), bigGroupName(), Shape::BigGroup},
        {QLatin1String(SmallGroupTable), smallGroupName(), Shape::SmallGroup}};
    // 8900 dishes over 18 groups: 494 each with 8 left over, so the first 8 groups get 495 and the
    // sum is exact.
    const int rest = Shape::Recipes - Shape::BigGroup - Shape::SmallGroup;
    const int groups = 18;
    for (int g = 0; g < groups; ++g)
        plan.push_back({QStringLiteral("g%1").arg(g + 1, 2, 10, QLatin1Char('0')),
                        QStringLiteral("Группа блюд %1").arg(g + 1),
                        rest / groups + (g < rest % groups ? 1 : 0)});
    return plan;
}

// The text source: the sample's units, suppliers, cooking methods and templates, and
// everything else made up from fixed rules, so every run gives the same kitchen.
void writeSource(const QString& src, const QString& sample) {
    QDir().mkpath(src + QStringLiteral("/dishes"));
    QDir().mkpath(src + QStringLiteral("/Шаблоны"));
    for (const char* f : {"units.csv", "suppliers.csv", "retention.csv"})
        copyFile(sample + QLatin1Char('/') + QLatin1String(f),
                 src + QLatin1Char('/') + QLatin1String(f));
    const QDir templates(sample + QStringLiteral("/Шаблоны"));
    for (const QString& f : templates.entryList(QDir::Files))
        copyFile(templates.filePath(f), src + QStringLiteral("/Шаблоны/") + f);

    {
        TextFile f(src + QStringLiteral("/products.csv"));
        *f << "Код;Наименование;Краткое наименование;Сохранность\n";
        for (int c = 1; c <= Shape::Products; ++c)
            *f << c << ';' << productName(c) << ';' << productShort(c) << ';'
               << (c % 4 == 0 ? QString::number(80 + c % 15) : QString()) << '\n';
    }
    {
        TextFile f(src + QStringLiteral("/nutrients.csv"));
        *f << "Код;Наименование;Белки;Жиры;Моно- и дисахариды;Крахмал;Клетчатка;Вода;Кальций;"
              "Аскорбиновая кислота;Энергия\n";
        // % and / bind alike from the left, so c % 20 / 2.0 halves the remainder: product 25 gets
        // 2,5 of protein and 4,0 of fat.
        for (int c = 1; c <= Shape::Products; ++c)
            *f << c << ';' << productShort(c) << ';' << comma(c % 20 / 2.0) << ';'
               << comma(c % 13 / 3.0) << ';' << comma(c % 9) << ';' << comma(c % 17) << ';'
               << comma(c % 3 / 2.0) << ';' << comma(40 + c % 50) << ';' << c % 60 << ';' << c % 30
               << ';' << 20 + c % 300 << '\n';
    }
    {
        TextFile f(src + QStringLiteral("/seasonal.csv"));
        *f << "Код;Наименование;Январь;Февраль;Март;Апрель;Май;Июнь;Июль;Август;Сентябрь;"
              "Октябрь;Ноябрь;Декабрь\n";
        // Products 1, 11, 21 and so on, with twelve percentages from 70 to 81 that shift with the
        // code: product 1 has 71 in January and 70 in December.
        for (int c = 1; c <= Shape::Products; c += 10) {
            *f << c << ';' << productShort(c);
            for (int m = 0; m < 12; ++m)
                *f << ';' << 70 + (m + c) % 12;
            *f << '\n';
        }
    }
    {
        TextFile f(src + QStringLiteral("/processing.csv"));
        *f << "Код;Наименование;Обработка;Сохранность\n";
        // A seasonal product (code ending in 1) keeps its percentages by month instead.
        for (int c = 7; c <= Shape::Products; c += 7)
            if (c % 10 != 1)
                *f << c << ';' << productShort(c) << ";очистка;" << 75 + c % 20 << '\n';
    }
    const QStringList suppliers = {QStringLiteral("ООО «Овощная база №3»"),
                                   QStringLiteral("АО «Молочный двор»"),
                                   QStringLiteral("ООО «Торговый дом Продсервис»")};
    QStringList points;
    {
        TextFile f(src + QStringLiteral("/points.csv"));
        *f << "Название;Наценка\n";
        for (int p = 1; p <= Shape::Points; ++p) {
            // The markup rows below pick from this list, so it is filled first. Point 1 gets no
            // markup of its own, point 2 gets 10,0 and point 5 gets 25,0.
            points << QStringLiteral("Точка питания №%1").arg(p);
            *f << points.back() << ';' << (p == 1 ? QString() : comma(5.0 * p)) << '\n';
        }
    }
    {
        TextFile f(src + QStringLiteral("/prices.csv"));
        *f << "Код;Наименование;Поставщик;Цена;Единица;Наценка;Количество;Дата\n";
        for (int c = 1; c <= Shape::Products; ++c) {
            *f << c << ';' << productShort(c) << ';' << suppliers[c % 3] << ';'
               << comma(30 + c % 200 / 2.0) << ";кг;;" << 10 + c % 90 << ";01.09.2025\n";
        }
    }
    {
        TextFile f(src + QStringLiteral("/markups.csv"));
        *f << "Код;Наименование;Точка;Наценка;Дата\n";
        for (int c = 1; c <= Shape::Products; ++c) {
            *f << c << ';' << productShort(c) << ';' << points[c % Shape::Points] << ';'
               << 5 + c % 20 << ";01.09.2025\n";
            // A second markup for even codes, two points further on and so at another point than
            // the first: product 4 gets points[4] and points[1].
            if (c % 2 == 0)
                *f << c << ';' << productShort(c) << ';' << points[(c + 2) % Shape::Points] << ';'
                   << 10 + c % 15 << ";01.09.2025\n";
        }
    }

    TextFile groups(src + QStringLiteral("/groups.csv"));
    *groups << "Таблица;Название\n";
    // Counted across the groups, not within each: it is the dish's code and makes its name, and
    // addHistory derives the same names from numbers in this range.
    int dish = 0;
    for (const GroupPlan& g : groupPlan()) {
        *groups << g.table << ';' << g.name << '\n';
        TextFile f(src + QStringLiteral("/dishes/") + g.table + QStringLiteral(".csv"));
        *f << "Блюдо;Вид;Название;Входит в;Код;Выход;Брутто;Нетто;Обработка\n";
        for (int i = 0; i < g.dishes; ++i) {
            ++dish;
            const QString name = dishName(dish);
            *f << name << ";блюдо;" << name << " по-домашнему;;" << dish << ';'
               << (dish % 5 == 0 ? QStringLiteral("200/50") : QStringLiteral("250"))
               << ";;;варка\n";
            // Three to seven products, a fifth of the dishes with a semi-finished product of
            // three more: about as many lines as the sample's dishes hold (5.6 against 5.3), so
            // that a menu of 30 dishes is the same work in both kitchens.
            for (int j = 0; j < 3 + dish % 5; ++j) {
                // The step of 613 keeps a dish's products distinct, as seven of them span less
                // than 5000: dish 1 uses 38, 651, 1264 and 1877.
                const int c = (dish * 37 + j * 613) % Shape::Products + 1;
                const int gross = 10 + (dish + j * 11) % 90;
                *f << ";продукт;" << productShort(c) << ";;" << c << ";;" << gross << ';'
                   << gross - gross / 5 << ";\n";
            }
            // The products of the semi-finished one name it in the fourth column, which is empty
            // for the dish's own. Dish 5 has 3 of its own and 3 in the sauce.
            if (dish % 5 == 0) {
                *f << ";п/ф;Соус;;;50;;;тушение\n";
                for (int j = 0; j < 3; ++j) {
                    const int c = (dish * 53 + j * 997) % Shape::Products + 1;
                    *f << ";продукт;" << productShort(c) << ";Соус;" << c << ";;" << 10 + j << ';'
                       << 10 + j << ";\n";
                }
            }
        }
    }
}

// Ten years of saved menus and the card register of as many registrations, added in one
// transaction. Five points: one 30-dish menu a day, in turn at each point. One point: every
// day's menu there, and on the days that the million rows leave over a second, diet menu.
void addHistory(const QString& costingFile, History history) {
    Database db(costingFile, Database::Mode::ReadWrite);
    Transaction tx(db);
    const auto u = [](const QString& s) { return s.toStdString(); };
    {
        SQLite::Statement st(
            db.handle(),
            u(QStringLiteral(
                "INSERT INTO \"Menu\"(\"NameMenu\", \"Date\", \"ID_Real\", \"NameBl\", "
                "\"KodProd\", "
                "\"Out\", \"Kol\", \"Price\", \"Brutto\", \"Netto\", \"SN\", \"FN\", \"BaseName\") "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
        const QDate first(2015, 1, 1);
        // A menu takes 270 rows, so a million rows make 3703 full menus and a last one of 190
        // rows.
        const int perDish = 9, perMenu = 30 * perDish;
        for (int row = 0; row < Shape::MenuRows; ++row) {
            const int menu = row / perMenu;
            // Neighbouring menus start 31 dishes apart and hold 30 in a row, so they share none.
            // Row 270 opens menu 1 with dish 32.
            const int dish = (menu * 31 + row % perMenu / perDish) % Shape::Recipes + 1;
            // The source's product formula with the line number in place of j, so a saved dish
            // starts with the products of its recipe; row 270 gives product 1185.
            const int c = (dish * 37 + row % perDish * 613) % Shape::Products + 1;
            const bool onePoint = history == History::OnePoint;
            // With one point, menus 0 to 3649 fill the days, and 3650 to 3703 start again from the
            // first day under the diet name; with five, each menu has a day to itself.
            const int day = onePoint ? menu % Shape::Days : menu;
            st.bind(1, u(onePoint && menu >= Shape::Days ? QStringLiteral("Диетическое меню")
                                                         : QStringLiteral("Основное меню")));
            st.bind(2, u(first.addDays(day).toString(QStringLiteral("dd.MM.yyyy"))));
            st.bind(3, onePoint ? 1 : menu % Shape::Points + 1);
            st.bind(4, u(dishName(dish)));
            st.bind(5, c);
            st.bind(6, 250.0);
            st.bind(7, 1.0);
            st.bind(8, 40.0 + c % 50);
            st.bind(9, 10.0 + c % 90);
            st.bind(10, 8.0 + c % 70);
            st.bind(11, u(productShort(c)));
            st.bind(12, u(productName(c)));
            st.bind(13, u(QStringLiteral("Основная")));
            st.exec();
            // SQLite takes new bindings only after a reset.
            st.reset();
        }
    }
    {
        SQLite::Statement st(db.handle(),
                             u(QStringLiteral("INSERT INTO \"Реестр_Калькуляций\"(\"Код\", "
                                              "\"Код_Карты\", \"Дата\", \"Имя_Карты\", "
                                              "\"Код_Калькуляции\") VALUES (?, ?, ?, ?, ?)")));
        const QDateTime first(QDate(2016, 1, 1), QTime(10, 0));
        // Codes run from 1 to RegisterRows, the bound by which the benchmark tells its own later
        // registrations from these.
        for (int i = 1; i <= Shape::RegisterRows; ++i) {
            const int card = (i - 1) % Shape::Recipes + 1;
            st.bind(1, i);
            st.bind(2, card);
            st.bind(3, u(first.addSecs(qint64(i) * 3 * 3600)
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
            st.bind(4, u(dishName(card)));
            // Each card is registered three times, with numbers 1 to 3: i = 10001 is card 1 again
            // with number 2.
            st.bind(5, (i - 1) / Shape::Recipes + 1);
            st.exec();
            st.reset();
        }
    }
    tx.commit();
}

void create(const QString& source, const QString& target) {
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    if (data::runCreate({source, target}, out, err) != 0)
        throw Error(1, QStringLiteral("create: ") + errText);
}

void markMade(const QString& folder) {
    TextFile marker(folder + QLatin1Char('/') + Marker);
    *marker << Edition << '\n';
}

} // namespace

QString bigGroupName() {
    return QStringLiteral("Большая группа (%1 блюд)").arg(Shape::BigGroup);
}
QString smallGroupName() {
    return QStringLiteral("Малая группа (%1 блюд)").arg(Shape::SmallGroup);
}

QString ensureSampleKitchen(const QString& folder, const QString& sampleSource) {
    const QString data = folder + QStringLiteral("/data");
    if (isMade(folder))
        return data;
    // Clears whatever an unfinished or older make left, and anything else under the folder, so the
    // folder must belong to this kitchen alone.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    create(sampleSource, data);
    markMade(folder);
    return data;
}

// The marker does not record the history, so each history needs a folder of its own; otherwise a
// finished kitchen of the other kind would be taken as it is.
QString ensureLargeKitchen(const QString& folder, const QString& sampleSource, History history) {
    const QString data = folder + QStringLiteral("/data");
    if (isMade(folder))
        return data;
    QDir(folder).removeRecursively();
    const QString src = folder + QStringLiteral("/source");
    writeSource(src, sampleSource);
    create(src, data);
    addHistory(data + QStringLiteral("/DB/db101.mdb"), history);
    markMade(folder);
    return data;
}

} // namespace darvela::bench
