#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace darvela {

struct Context;

namespace menus {

// The dish bases as the dish-base tree shows them, read through connection 3. A base is the
// main one (file "") or a file of the folder dop_bb. Every read first points connection 3 at
// the base it reads, and leaves it there, so that an add reads the dish from its own base.
class DishSource {
public:
    explicit DishSource(Context& ctx) : ctx_(ctx) {}

    struct Base {
        QString file;       // "" for the main base
        QStringList groups; // BD_Name of each catalogue row, in stored order
    };
    // Prepare_Tree_Bl: the main base and, with bShowDopBB on, every readable file of dop_bb.
    // A file that cannot be read as a dish base is reported and skipped. Connection 3 ends on
    // the main base. Opening the window with bShowDopBB on takes the standard file as the main
    // base; a reading after a switch keeps the base the user installed.
    std::vector<Base> readBases(bool opening = true);
    // Whether another main dish base was installed since the bases were read.
    bool switched() const;

    // Points connection 3 at the base; true when it is there. A failure is reported.
    bool pointAt(const QString& file);

    // The dishes of the group at a catalogue position (1-based).
    struct Dish {
        QString name;
        QString yield;
    };
    std::vector<Dish> dishesOfGroup(const QString& file, int position);

    // The product lines of a dish of the group of that display name: full name and net mass.
    struct Product {
        QString name;
        QString net;
    };
    std::vector<Product> productsOfDish(const QString& file, const QString& groupName,
                                        const QString& dishName);

    // The recipe table of the group of that display name in the base; "" for none.
    QString tableOfGroup(const QString& file, const QString& groupName);

private:
    QString fileName(const QString& file) const;
    Context& ctx_;
    QString readFrom_; // the main base the bases were read with
};

} // namespace menus
} // namespace darvela
