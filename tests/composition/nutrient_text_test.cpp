/*
 * Checks how the summed totals of a dish become its nutrient text: which form the stored options
 * select, how the figures are scaled to a portion, and which inputs raise an error. Most tests put
 * a finished total straight into Rec_Summ, so the formatting is tested apart from the summing. The
 * last test instead fills Rec_Cards and lets Summ_Rec_New produce the totals that Get_HS_Text then
 * reads. Options and totals persist in the fixture between calls, so each step must set whatever
 * it depends on before asking for the text.
 */
#include "card_fixture.h"
#include "composition/nutrient_text.h"
#include "composition/nutrient_totals.h"
#include "core/menu_model.h"
#include "core/settings.h"
#include "platform/error.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace darvela;
using darvela::testing::addLine;
using darvela::testing::member;

namespace {

class NutrientText : public ::testing::Test {
protected:
    void options(const char* ecOnly, const char* hsMenu, const char* fullHs) {
        settings.Save_Reg(Settings::Calc, QStringLiteral("bShowECOnly"), QString::fromUtf8(ecOnly));
        settings.Save_Reg(Settings::Calc, QStringLiteral("bShowHSMenu"), QString::fromUtf8(hsMenu));
        settings.Save_Reg(Settings::Calc, QStringLiteral("bShowFullHS"), QString::fromUtf8(fullHs));
    }

    // The totals of the worked example: 10.44 g proteins, 6.2 g fats, 3 g mono- and
    // disaccharides, 12.5 g starch.
    void dish(const QString& yield) {
        clsProds e;
        e.Kod = QStringLiteral("bld0001");
        e.out = yield;
        member(e, "Bel") = 10.44;
        member(e, "Gir") = 6.2;
        member(e, "MD") = 3;
        member(e, "Kr") = 12.5;
        // Replaces the whole vector, so repeated calls within one test still leave a single
        // element, the dish at index 0.
        model.Rec_Summ.assign(1, e);
    }

    // An empty portion means the whole yield of the dish, which gives a factor of 1.
    QString text(const QString& portion = {}) {
        return composition::Get_HS_Text(settings, model, portion);
    }

    // Declaration order matters: the store needs the directory's path and the settings need the
    // store, and destruction runs in reverse.
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("settings.json"))};
    Settings settings{store};
    MenuModel model;
};

// C = 3 + 12.5 = 15.5; E = 3.8 × 3 + 4 × 10.44 + 4.1 × 12.5 + 9 × 6.2
//   = 11.4 + 41.76 + 51.25 + 55.8 = 160.21.
const char* const Sentence =
    "белки - 10,4 г, жиры - 6,2 г, углеводы - 15,5 г, калорийность - 160 ккал.";

} // namespace

// The full form wins over the sentence, and the sentence over energy alone. Options are compared
// as numbers with 1: "01" switches a form on, "2" does not.
TEST_F(NutrientText, TheOptionsChooseTheForm) {
    dish(QStringLiteral("200"));
    const struct {
        const char *ecOnly, *hsMenu, *fullHs;
        const char* text;
    } cases[] = {
        {"0", "0", "0", ""},
        {"1", "0", "0", "160"},
        {"1", "1", "0", Sentence},
        {"0", "1", "0", Sentence},
        {"1", "1", "1", "10,4;6,2;15,5;160"},
        {"0", "0", "01", "10,4;6,2;15,5;160"},
        {"2", "0", "0", ""},
        {"0", "1", "2", Sentence},
    };
    for (const auto& c : cases) {
        options(c.ecOnly, c.hsMenu, c.fullHs);
        EXPECT_EQ(text(), QString::fromUtf8(c.text)) << c.ecOnly << c.hsMenu << c.fullHs;
    }
}

TEST_F(NutrientText, NoOptionStoredIsNoText) {
    model.Rec_Summ.clear(); // never summed: an empty element, yield 0
    EXPECT_EQ(text(), QString());
}

// Each value is multiplied by portion / dish yield, with composite yields added up first: "150/50"
// is 200, so a portion of 100 gives 0.5. Rounding comes last, halves going up: 7.75 is shown as
// 7,8.
TEST_F(NutrientText, ValuesArePerPortion) {
    options("0", "0", "1");
    const struct {
        const char* dishYield;
        const char* portion;
        const char* text;
    } cases[] = {
        // d = 200, e = 100: halved. 5.22, 3.1, 7.75, 80.105.
        {"150/50", "100", "5,2;3,1;7,8;80"},
        {"200", "", "10,4;6,2;15,5;160"},
        // e = 0 for a portion that is no number: every value 0.
        {"200", "abc", "0,0;0,0;0,0;0"},
        // e = 300: × 1.5. 15.66, 9.3, 23.25, 240.315.
        {"200", "250/50", "15,7;9,3;23,3;240"},
    };
    for (const auto& c : cases) {
        dish(QString::fromUtf8(c.dishYield));
        EXPECT_EQ(text(QString::fromUtf8(c.portion)), QString::fromUtf8(c.text))
            << c.dishYield << " " << c.portion;
    }
    // The sentence form also prints its zeros for an unreadable portion instead of turning into an
    // empty text.
    options("0", "1", "0");
    dish(QStringLiteral("200"));
    EXPECT_EQ(text(QStringLiteral("abc")),
              "белки - 0,0 г, жиры - 0,0 г, углеводы - 0,0 г, калорийность - 0 ккал.");
}

TEST_F(NutrientText, FailuresGoToTheCaller) {
    dish(QString());
    options("0", "0", "0");
    EXPECT_EQ(text(), QString()); // nothing divided
    options("1", "0", "0");
    EXPECT_THROW(text(), Error); // a dish yield of 0

    // With a valid yield back in place, only the option that is no number can cause the error.
    dish(QStringLiteral("200"));
    options("да", "0", "0");
    EXPECT_THROW(text(), Error);
}

// From the card to the text: the nested card of the totals, summed, then shown.
TEST_F(NutrientText, TextOfASummedCard) {
    const QString d = QStringLiteral("bld0001"), a = QStringLiteral("pfx0001");
    // On the dish and pfx0001 lines the values are percentages kept after summing; on the product
    // lines they are amounts.
    addLine(model.Rec_Cards,
            {d, "0", "300", 0, 0, {{"Bel", 90}, {"Gir", 100}, {"MD", 100}, {"Kr", 80}}});
    addLine(model.Rec_Cards,
            {a, d, "150", 0, 0, {{"Bel", 50}, {"Gir", 80}, {"MD", 100}, {"Kr", 100}}});
    addLine(model.Rec_Cards,
            {"pro0001", d, "", 0, 0, {{"Bel", 4}, {"Gir", 2}, {"MD", 1}, {"Kr", 3}}});
    addLine(model.Rec_Cards,
            {"pro0002", a, "", 0, 0, {{"Bel", 18}, {"Gir", 7}, {"MD", 2}, {"Kr", 4}}});
    darvela::testing::ScriptedPrompts prompts;
    // Must run before text(), since it builds the Rec_Summ element that the text is made from.
    composition::Summ_Rec_New(model, prompts);
    // A: Bel 18 × 0.5 = 9, Gir 7 × 0.8 = 5.6, MD 2, Kr 4. Dish: Bel (4 + 9) × 0.9 = 11.7,
    // Gir 7.6, MD 3, Kr (3 + 4) × 0.8 = 5.6. C = 8.6;
    // E = 11.4 + 46.8 + 22.96 + 68.4 = 149.56.
    options("0", "0", "1");
    EXPECT_EQ(text(), "11,7;7,6;8,6;150");
    // For 150 of the 300: 5.85, 3.8, 4.3, 74.78; 5.85 rounds away from zero.
    EXPECT_EQ(text(QStringLiteral("150")), "5,9;3,8;4,3;75");
}
