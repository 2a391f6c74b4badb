#include "core/menu_model.h"
#include "core/records.h"
#include "core/value_codec.h"
#include "platform/error.h"

#include <gtest/gtest.h>

using namespace darvela;

TEST(ValueCodec, EncodesEachCharacterAsItsCodePlusTheKey) {
    const struct {
        int key;
        const char* plain;
        const char* stored;
    } cases[] = {
        {0, "pro", "011201140111"}, // p 112, r 114, o 111
        {317, "А", "0509"},         // А is 192 in the code page: 192 + 317
        {317, "я№", "05720502"},    // я 255 + 317, № 185 + 317
        {999, "я", "1254"},         // the largest group there is
        {317, "", ""},
    };
    for (const auto& c : cases) {
        const ValueCodec codec(c.key);
        EXPECT_EQ(codec.encode(QString::fromUtf8(c.plain)), QString::fromUtf8(c.stored)) << c.plain;
        EXPECT_EQ(codec.decode(QString::fromUtf8(c.stored)), QString::fromUtf8(c.plain)) << c.plain;
    }
    const ValueCodec codec(317);
    const QString text = QStringLiteral("Борщ «Украинский» №2, 250/25 г. — ЁЖИК ёжик");
    EXPECT_EQ(codec.decode(codec.encode(text)), text);
    // A character the code page lacks could never be read back.
    EXPECT_THROW(codec.encode(QStringLiteral("суп 中")), Error);
}

TEST(ValueCodec, ShortAndRaggedTextsDecodeAsTheBaseHoldsThem) {
    const ValueCodec codec(317);
    EXPECT_EQ(codec.decode(QStringLiteral("0")), QString()); // an unencoded "0" means none
    EXPECT_EQ(codec.decode(QStringLiteral("7")), QString());
    EXPECT_EQ(codec.decode(QStringLiteral("05090")), QStringLiteral("А"));    // last digit ignored
    EXPECT_EQ(codec.decode(QStringLiteral("0509572")), QStringLiteral("Ая")); // short last group
}

TEST(ValueCodec, AGroupThatIsNoCharacterAsksWhetherToGoOn) {
    QStringList asked;
    bool goOn = true;
    const ValueCodec codec(317, [&](const QString& message) {
        asked << message;
        return goOn;
    });
    // 1300 - 317 = 983 is no code of the code page; 0300 - 317 is below 0; "x" is no digit.
    for (const char* bad : {"05091300", "0300", "05x9"}) {
        asked.clear();
        EXPECT_EQ(codec.decode(QString::fromLatin1(bad)), QString()) << bad; // nothing of it
        ASSERT_EQ(asked.size(), 1) << bad;
        EXPECT_EQ(asked[0].split(QLatin1Char('\r')).mid(0, 3),
                  QStringList({"Внутренняя ошибка", "Продолжить?", "Set_Str"}));
    }
    goOn = false;
    EXPECT_THROW(codec.decode(QStringLiteral("0300")), Error);
}

namespace {

// Places a dish as the adding of a dish does: the menu line first, then its list of products.
void place(MenuModel& model, int menu, const QString& dish, int products) {
    clsProds& line = model.menu(menu).Add();
    line.FullName = dish;
    const int n = model.newDishProds();
    line.ID = QString::number(n);
    for (int i = 1; i <= products; ++i)
        model.dishProds(n).Add().FullName = dish + QString::number(i);
}

QStringList ids(const MenuModel& model) {
    QStringList out;
    for (int k = 1; k <= model.menuCount(); ++k)
        for (const clsProds& line : model.menu(k))
            out << line.FullName + QLatin1Char('=') + line.ID;
    return out;
}

} // namespace

TEST(MenuModel, EveryDishLineNamesAListOfItsOwn) {
    MenuModel model;
    model.recreateMenus({QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню")});
    ASSERT_EQ(model.dishProdsCount(), 1);

    // The first dish takes the single empty list.
    place(model, 1, QStringLiteral("борщ"), 2);
    EXPECT_EQ(model.dishProdsCount(), 1);
    place(model, 1, QStringLiteral("каша"), 1);
    place(model, 2, QStringLiteral("суп"), 3);
    EXPECT_EQ(ids(model), QStringList({"борщ=1", "каша=2", "суп=3"}));
    EXPECT_EQ(model.dishProdsCount(), 3);

    // Removing the first dish moves the later lists down, and their lines follow.
    model.menu(1).Remove(1);
    model.removeDishProds(1);
    EXPECT_EQ(ids(model), QStringList({"каша=1", "суп=2"}));
    EXPECT_EQ(model.dishProds(1).Item(1).FullName, QStringLiteral("каша1"));
    EXPECT_EQ(model.dishProds(2).Count(), 3);

    model.menu(1).Remove(1);
    model.removeDishProds(1);
    model.menu(2).Remove(1);
    model.removeDishProds(1);
    EXPECT_EQ(model.dishProdsCount(), 1);
    EXPECT_TRUE(model.dishProds(1).empty());
    place(model, 2, QStringLiteral("чай"), 1);
    EXPECT_EQ(ids(model), QStringList({"чай=1"}));
    EXPECT_EQ(model.dishProdsCount(), 1);
}

TEST(MenuModel, PositionsCloseUpAndOutsidePositionsAreRefused) {
    colBludo list;
    for (const char* name : {"первый", "второй", "третий"})
        list.Add().FullName = QString::fromUtf8(name);
    list.Remove(2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(2).FullName, QStringLiteral("третий"));
    EXPECT_THROW(list.Item(0), Error);
    EXPECT_THROW(list.Item(3), Error);
    EXPECT_THROW(list.Remove(3), Error);
    EXPECT_EQ(list.Count(), 2);

    // Kod keeps what it was given: a code as text, a product code as a number.
    list.Item(1).Kod = QStringLiteral("pro0001");
    list.Item(2).Kod = 42;
    EXPECT_EQ(list.Item(1).Kod.typeId(), QMetaType::QString);
    EXPECT_EQ(list.Item(2).Kod.typeId(), QMetaType::Int);
    EXPECT_FALSE(colBludo().Add().Kod.isValid());
}
