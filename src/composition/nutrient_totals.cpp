#include "composition/nutrient_totals.h"

#include "composition/nutrient_set.h"
#include "core/error_reporter.h"
#include "core/helpers.h"
#include "core/keys.h"
#include "core/menu_model.h"
#include "platform/error.h"
#include "platform/numbers.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <vector>

namespace darvela::composition {

namespace {

const QString Module = QStringLiteral("Блюдо_ХС");
const QString Procedure = QStringLiteral("Summ_Rec_New");

// The card slot recorded on every element: the card is always the one in Rec_Cards.
constexpr short CardSlot = 1;

bool hasParent(const QString& parentCode) {
    return !parentCode.isEmpty() && parentCode != QStringLiteral("0");
}

// An element starts as its card line without any nutrient: those are summed from below.
clsProds elementOf(const clsProds& line) {
    clsProds e;
    e.Kod = line.kodText();
    e.ID_Prod = line.ID_Prod;
    e.Num_In_Base = QStringLiteral("0");
    e.FullName = line.FullName;
    e.ShortName = line.ShortName;
    e.out = line.out;
    e.Brutto = line.Brutto;
    e.Netto = line.Netto;
    e.Expand = line.Expand;
    e.HS_Full = false;
    e.ID = line.ID;
    e.ID_MB = line.ID_MB;
    e.ID_Price = line.ID_Price;
    e.NameND = line.NameND;
    e.ND = line.ND;
    e.Num_Norm = line.Num_Norm;
    e.Oform = line.Oform;
    e.TN_Vid = CardSlot;
    return e;
}

class Totals {
public:
    Totals(MenuModel& model, Prompts& prompts)
        : card_(model.Rec_Cards), summ_(model.Rec_Summ), prompts_(prompts) {}

    bool run() {
        const int dishLine = lastDishLine();
        if (!makeElements())
            return false;
        sumProducts();
        countChildren();
        // Without a dish line element 1 has no count to test: the walk cannot start.
        if (dishLine == 0)
            throw Error(errc::TypeMismatch,
                        QStringLiteral("Несоответствие типа: в рецептуре нет строки блюда"));
        if (!fold())
            return false;
        closingCorrection(card_.Item(dishLine));
        return true;
    }

private:
    int lastDishLine() const {
        int last = 0;
        for (int i = 1; i <= card_.Count(); ++i)
            if (keys::isBld(card_.Item(i).kodText()))
                last = i;
        return last;
    }

    bool makeElements() {
        summ_.assign(1, clsProds{});
        for (const clsProds& line : card_)
            if (keys::isBld(line.kodText()))
                summ_.front() = elementOf(line); // with several dish lines the last one stays
        for (const clsProds& line : card_)
            if (keys::isPfx(line.kodText()))
                summ_.push_back(elementOf(line));

        // A code used twice gives its lines to the element of lower index. One that has a
        // semi-finished product below it cannot finish: the child would count towards both
        // elements and be folded into the first only.
        QSet<QString> parents;
        for (const clsProds& e : summ_)
            if (hasParent(e.ID_Prod))
                parents.insert(e.ID_Prod);
        for (int j = 0; j < int(summ_.size()); ++j) {
            const QString code = summ_[size_t(j)].kodText();
            if (!byCode_.contains(code)) {
                byCode_.insert(code, j);
            } else if (parents.contains(code)) {
                Show_Err(prompts_,
                         QStringLiteral("Код %1 повторяется в рецептуре (%2): состав не "
                                        "подсчитан")
                             .arg(code, summ_[size_t(j)].FullName),
                         Module, Procedure, 0);
                return false;
            }
        }
        for (int i = card_.Count(); i >= 1; --i)
            ownLine_.insert(card_.Item(i).kodText(), i); // the first line of a code wins
        pending_.assign(summ_.size(), 0);
        scaled_.assign(summ_.size(), false);
        return true;
    }

    int element(const QString& code) const { return byCode_.value(code, -1); }

    void sumProducts() {
        for (const clsProds& line : card_) {
            if (!keys::isProd(line.kodText()))
                continue;
            const int j = element(line.ID_Prod);
            if (j < 0) {
                Show_Err(prompts_,
                         QStringLiteral("Не обнаружен полуфабрикат (") + line.ID_Prod +
                             QStringLiteral(")") +
                             QStringLiteral(" к которому подчинен продукт: ") + line.FullName,
                         QString(), QString(), 0);
                continue;
            }
            clsProds& e = summ_[size_t(j)];
            e.Brutto = numbers::checked(e.Brutto + line.Brutto);
            e.Netto = numbers::checked(e.Netto + line.Netto);
            if (!line.out.isEmpty())
                e.out = numbers::plain(numbers::checked(Summ_Out(line.out) + Summ_Out(e.out)));
            addNutrients(e, line);
        }
    }

    void countChildren() {
        for (const clsProds& e : summ_) {
            if (!hasParent(e.ID_Prod))
                continue;
            const int p = element(e.ID_Prod);
            if (p >= 0)
                setPending(p, pending_[size_t(p)] + 1);
        }
    }

    void setPending(int j, int count) {
        pending_[size_t(j)] = count;
        summ_[size_t(j)].Num_In_Base = QString::number(count);
    }

    // Bottom-up: a node is scaled once all its children are in, and only a scaled node is
    // folded into its parent, so the totals do not depend on the order of the card's lines.
    bool fold() {
        for (;;) {
            for (int j = 0; j < int(summ_.size()); ++j) {
                if (pending_[size_t(j)] != 0 || summ_[size_t(j)].HS_Full || scaled_[size_t(j)])
                    continue;
                scale(j);
                scaled_[size_t(j)] = true;
                if (keys::isBld(summ_[size_t(j)].kodText()))
                    return true;
            }
            bool folded = false;
            for (int j = 0; j < int(summ_.size()); ++j) {
                clsProds& c = summ_[size_t(j)];
                if (!scaled_[size_t(j)] || c.HS_Full || !hasParent(c.ID_Prod))
                    continue;
                foldIntoParent(j);
                c.HS_Full = true;
                folded = true;
            }
            // With unique codes a pass that folds nothing can only mean that the dish waits
            // for itself through its own parent code.
            if (!folded) {
                Show_Err(prompts_,
                         QStringLiteral("Блюдо и его полуфабрикаты подчинены друг другу по кругу "
                                        "(%1): состав не подсчитан")
                             .arg(waiting()),
                         Module, Procedure, 0);
                return false;
            }
        }
    }

    QString waiting() const {
        QStringList codes;
        for (size_t j = 0; j < summ_.size(); ++j)
            if (pending_[j] != 0)
                codes << summ_[j].kodText();
        return codes.join(QStringLiteral(", "));
    }

    void scale(int j) {
        clsProds& e = summ_[size_t(j)];
        const int i = ownLine_.value(e.kodText(), 0);
        if (i == 0) {
            Show_Err(prompts_,
                     QStringLiteral("Не обнаружен полуфабрикат: ") + e.FullName +
                         QStringLiteral(" (") + e.kodText() + QStringLiteral(")"),
                     Module, Procedure, 0);
            return;
        }
        const clsProds& line = card_.Item(i);
        scaleNutrients(e, line);
        // A line SV of exactly 100 on a named node gives SV from the line's yield and gross
        // weight; a summed 0 stays 0.
        if (!e.NameND.isEmpty() && line.SV() == 100) {
            if (e.SV() != 0)
                e.SV() = numbers::checked(Summ_Out(line.out) * line.Brutto / 100);
        } else {
            e.SV() = numbers::checked(e.SV() / 100 * line.SV());
        }
    }

    void foldIntoParent(int j) {
        clsProds& c = summ_[size_t(j)];
        const int p = element(c.ID_Prod);
        if (p < 0) {
            Show_Err(prompts_, QStringLiteral("Не нашли 'родительский' п/ф - ") + c.ID_Prod, Module,
                     Procedure, 0);
            return;
        }
        clsProds& parent = summ_[size_t(p)];
        setPending(p, pending_[size_t(p)] - 1);
        if (c.out.isEmpty())
            c.out = QStringLiteral("0");
        // A composite yield such as 150/50 counts as its sum, as everywhere else.
        parent.Netto = numbers::checked(parent.Netto + Summ_Out(c.out));
        addNutrients(parent, c);
    }

    void closingCorrection(const clsProds& dishLine) {
        if (dishLine.TN_Vid != 5)
            return;
        for (const clsProds& line : card_) {
            if (!keys::isBld(line.kodText()) || line.value(hs::AM) == 0)
                continue;
            for (clsProds& e : summ_)
                if (e.kodText() == line.kodText())
                    e.SV() = numbers::checked((100 - line.value(hs::AM)) / 100 * e.SV());
        }
    }

    const colBludo& card_;
    std::vector<clsProds>& summ_;
    Prompts& prompts_;
    QHash<QString, int> byCode_;  // element code -> element index
    QHash<QString, int> ownLine_; // code -> first card line (1-based)
    std::vector<int> pending_;    // children not yet folded in
    std::vector<bool> scaled_;
};

} // namespace

bool Summ_Rec_New(MenuModel& model, Prompts& prompts) {
    return Totals(model, prompts).run();
}

} // namespace darvela::composition
