/*
 * Checks the list of points of sale and the register of calculations, both kept in the costing
 * base. The point tests write rows by SQL and look them up by list position and by ID, with
 * failures reported through scripted messages. The register tests add cards one after another, so
 * each expected number depends on the calls before it. The last test opens a second connection to
 * the same file to act as another running copy.
 */
#include "costing/card_register.h"
#include "costing/points_of_sale.h"
#include "kitchen.h"
#include "platform/error.h"

using namespace darvela;
using namespace darvela::costing;
using darvela::testing::Kitchen;

TEST(PointsOfSale, ListPositionsAndIdsFollowTheTableOrder) {
    Kitchen k;
    // IDs out of step with the positions (points deleted before), and a point without a name
    // in between.
    k.costingSql("INSERT INTO dt103(ID, l1, l2) VALUES (5, 'A', '12.5'), (9, NULL, '12,5'), "
                 "(12, 'C', ''), (17, 'D', 'много');");
    Context& ctx = k.start();

    const std::vector<PointOfSale> list = Load_Real_List(ctx);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, QStringLiteral("A"));
    // A NULL name gets a placeholder and the row keeps its place; dropping it would shift the
    // positions of the points after it.
    EXPECT_EQ(list[1].name, QStringLiteral("(без имени)"));
    EXPECT_EQ(list[2].ID, 12);
    EXPECT_EQ(Get_ID_Real(ctx, 0), 5); // no selection
    // Positions count from 1, so position 2 is list[1], whose ID is 9.
    EXPECT_EQ(Get_ID_Real(ctx, 2), 9);
    EXPECT_EQ(Get_ID_Real(ctx, 3), 12);

    // The markup is stored as text. Point and comma both work as the decimal sign, while an empty
    // text, a word and an unknown ID give 0.
    EXPECT_EQ(Get_Real_Nac(ctx, 5), 12.5);
    EXPECT_EQ(Get_Real_Nac(ctx, 9), 12.5);
    EXPECT_EQ(Get_Real_Nac(ctx, 12), 0);
    EXPECT_EQ(Get_Real_Nac(ctx, 17), 0);
    EXPECT_EQ(Get_Real_Nac(ctx, 0), 0);

    // Messages are scripted before the call that shows them. Position 5 lies past the four points.
    k.prompts.expectMessage("Ошибка, точка реализации отсутствует в списке");
    EXPECT_EQ(Get_ID_Real(ctx, 5), -1);
    // A list entry whose point was deleted meanwhile is not taken for the next one.
    ctx.connections.db(1).exec("DELETE FROM dt103 WHERE ID = 9");
    EXPECT_EQ(Check_ID_Real(ctx, 12), 12);
    k.prompts.expectMessage("Ошибка, точка реализации отсутствует в списке");
    EXPECT_EQ(Check_ID_Real(ctx, 9), -1);
    k.prompts.verifyDone();
    EXPECT_EQ(k.prompts.titles.value(0), QStringLiteral("Дарвела"));
}

TEST(PointsOfSale, AnEmptyTableIsReported) {
    Kitchen k;
    Context& ctx = k.start();
    k.prompts.expectMessage("Нет точек реализации\rПеред работой необходимо их добавить");
    EXPECT_TRUE(Load_Real_List(ctx).empty());
    k.prompts.expectMessage("Ошибка, точка реализации отсутствует в списке");
    EXPECT_EQ(Get_ID_Real(ctx, 1), -1);
    k.prompts.verifyDone();
    // Index 0 is the message from loading the list; the failed lookup came second.
    EXPECT_EQ(k.prompts.titles.value(0), QStringLiteral("Точки реализации"));
    EXPECT_EQ(k.prompts.icons.value(0), Prompts::Icon::Critical);
}

TEST(CardRegister, CardCodesAndCalculationNumbers) {
    Kitchen k;
    Context& ctx = k.start();
    Database& db = ctx.connections.db(1);
    const QDateTime first(QDate(2024, 3, 1), QTime(9, 30));
    const QDateTime second(QDate(2024, 3, 2), QTime(10, 0));

    EXPECT_EQ(Max_Kod_Karty(db), 0);
    // The fields are the card's code, the number of the calculation within the card, a number
    // running through the whole register, the time, and the time of the card's previous
    // calculation, empty for the first.
    EXPECT_EQ(Add_Card_To_Reestr(db, "Борщ", first), "1<Str>1<Str>1<Str>01.03.2024 09:30:00<Str>");
    EXPECT_EQ(Add_Card_To_Reestr(db, "Борщ", second),
              "1<Str>2<Str>2<Str>02.03.2024 10:00:00<Str>01.03.2024 09:30:00");
    // The apostrophes in the name would break a statement that pasted it in unquoted.
    EXPECT_EQ(Add_Card_To_Reestr(db, "Щи 'зелёные'", second),
              "2<Str>1<Str>3<Str>02.03.2024 10:00:00<Str>");
    EXPECT_EQ(Add_Card_To_Reestr(db, "Щи 'зелёные'", second).section("<Str>", 0, 1), "2<Str>2");

    // A new name gets the code above the largest, whatever the number of rows.
    db.exec("UPDATE \"Реестр_Калькуляций\" SET \"Код_Карты\" = 41 WHERE \"Код\" = 1");
    EXPECT_EQ(Max_Kod_Karty(db), 41);
    // Four rows are stored, yet the new code is 42 and not 5.
    EXPECT_EQ(Add_Card_To_Reestr(db, "Каша", second).section("<Str>", 0, 1), "42<Str>1");
    // The two rows now hold different card codes, 41 and 1, and are still both found by name.
    EXPECT_EQ(Open_Reestr_Calc(db, "Борщ", true).size(), 2u);
}

TEST(CardRegister, TwoCopiesNeverShareANumber) {
    Kitchen k;
    Context& ctx = k.start();
    Database& mine = ctx.connections.db(1);
    Database other(mine.path(), Database::Mode::ReadWrite);
    const QDateTime now(QDate(2024, 3, 1), QTime(12, 0));

    EXPECT_EQ(Add_Card_To_Reestr(mine, "Борщ", now).section("<Str>", 0, 1), "1<Str>1");
    EXPECT_EQ(Add_Card_To_Reestr(other, "Борщ", now).section("<Str>", 0, 1), "1<Str>2");
    EXPECT_EQ(Add_Card_To_Reestr(other, "Щи", now).section("<Str>", 0, 0), "2");
    {
        // While the other copy registers, this one waits and then gives up, rather than
        // counting the registrations without the other's.
        Transaction busy(other);
        // Registering also works inside a transaction already open on the same connection.
        EXPECT_EQ(Add_Card_To_Reestr(other, "Борщ", now).section("<Str>", 0, 1), "1<Str>3");
        EXPECT_THROW(Add_Card_To_Reestr(mine, "Борщ", now), Error);
        busy.commit();
    }
    // Number 4 shows that the committed third registration was counted and that the failed attempt
    // used up no number.
    EXPECT_EQ(Add_Card_To_Reestr(mine, "Борщ", now).section("<Str>", 0, 1), "1<Str>4");
    // Four rows for the first name and one for the second.
    EXPECT_EQ(mine.query("SELECT count(*) AS n FROM \"Реестр_Калькуляций\"").at(0).number("n"), 5);
}
