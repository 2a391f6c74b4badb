/*
 * Lists the delivery price rows of one product and stores edits of price, markup and unit.
 * showProduct() keeps the code and fill() reads the rows, with the supplier, the row id and the
 * unit id as user data in columns 5, 6 and 7, where selectedSupplier(), commit() and the unit
 * editor find them again. priceRowChanged() goes out after a fill and when the current row
 * changes.
 */
#include "reference/ui/price_grid.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "reference/ui/cell_editing.h"

#include <QComboBox>
#include <algorithm>

namespace darvela::reference {

PriceGrid::PriceGrid(Context& ctx, PriceTable& prices, QWidget* parent)
    : ProductGrid(ctx, QStringLiteral("sgrPrice"), parent), prices_(prices) {
    setStretchedColumn(0); // the supplier's name
    setItemDelegate(new CellEditing(
        guard_, this,
        [this](QWidget* parent, int row, int column) -> QWidget* {
            if (column == 2 || column == 3)
                return CellEditing::numberEditor(parent, QStringLiteral("txtEditPrice"),
                                                 NumberValidator::Kind::Plain);
            if (column != 7)
                return nullptr; // supplier, quantity, date and the keys are not edited here
            auto* box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("cboEDI"));
            // The units are read afresh for each editor. units_ must keep its order until the
            // commit, which receives an index into it and not a unit id.
            run("sgrPrice_RequestEdit", [&] { units_ = prices_.units(); });
            const int own = item(row, 7) ? item(row, 7)->data(Qt::UserRole).toInt() : 0;
            for (const Unit& u : units_) {
                box->addItem(u.name.isEmpty() ? QStringLiteral("(без обозначения)") : u.name);
                if (u.id == own)
                    box->setCurrentIndex(box->count() - 1);
            }
            // QComboBox selects its first item by itself when items are added, so a unit id that
            // is not in the list needs an explicit -1; otherwise the box would show a unit that
            // the row does not have.
            if (!std::any_of(units_.begin(), units_.end(),
                             [own](const Unit& u) { return u.id == own; }))
                box->setCurrentIndex(-1);
            return box;
        },
        [this](int row, int column, const QString& value) { commit(row, column, value); }));
    guard_.connect(this, &QTableWidget::currentCellChanged, this, "sgrPrice_SelectionChange",
                   [this](int row, int, int previous, int) {
                       // Moving between the cells of one row leaves the supplier as it was, so
                       // nothing is emitted.
                       if (row != previous)
                           emit priceRowChanged();
                   });
}

void PriceGrid::showProduct(std::optional<int> code) {
    code_ = code;
    fill(0);
}

void PriceGrid::fill(int keepRow) {
    {
        // Emptying and refilling the table moves the current cell. With the signals blocked,
        // listeners get one priceRowChanged() at the end, when the rows are complete.
        const QSignalBlocker block(this);
        clearRows();
        rowsRead_ = true;
        if (code_) {
            rowsRead_ = run("Show_Price", [&] {
                const auto rows = prices_.Show_Price(*code_);
                setRowCount(int(rows.size()));
                for (int r = 0; r < int(rows.size()); ++r) {
                    const PriceRow& p = rows[size_t(r)];
                    setCell(r, 0, p.supplierName.toString());
                    setCell(r, 1, asStored(p.kol));
                    setCell(r, 2, amount(p.price));
                    setCell(r, 3, amount(p.nac));
                    setCell(r, 4, p.date.toString());
                    setCell(r, 5, QString::number(p.supplier), p.supplier);
                    setCell(r, 6, QString::number(p.id), p.id);
                    setCell(r, 7, p.unitName.toString(), p.unitId);
                }
            });
        }
        // keepRow is brought into the rows that exist: row 4 of a table that now has 3 rows
        // becomes row 2.
        if (rowCount() > 0)
            setCurrentCell(std::clamp(keepRow, 0, rowCount() - 1), 0);
    }
    fitToTexts();
    emit priceRowChanged();
}

int PriceGrid::selectedSupplier() const {
    const int row = currentRow();
    if (row < 0 || !item(row, 5))
        return 0;
    return item(row, 5)->data(Qt::UserRole).toInt();
}

void PriceGrid::commit(int row, int column, const QString& value) {
    if (!code_ || row >= rowCount() || !item(row, 6))
        return;
    const qint64 id = item(row, 6)->data(Qt::UserRole).toLongLong();
    run("Rec_Postav", [&] {
        Stored s;
        if (column == 2)
            s = prices_.storePrice(id, value);
        else if (column == 3)
            s = prices_.storeDeliveryMarkup(id, value);
        else if (column == 7) {
            const int index = value.toInt();
            // An index outside the list leaves only the lambda; the code after run() still goes
            // on.
            if (index < 0 || index >= int(units_.size()))
                return;
            s = prices_.storeUnit(id, units_[size_t(index)].id);
        }
        if (!s.done) {
            if (s.message.startsWith(QStringLiteral("Укажите")))
                plainMessage(s.message);
            else
                Show_Err(ctx_.prompts, s.message, Module, QStringLiteral("Rec_Postav"), 0);
        }
    });
    // What the grid shows is what the base holds. After a refusal for a base switched since,
    // the grid keeps the rows it read: reading the new base would make it the grid's own.
    if (prices_.sameBase())
        fill(row);
    // fill() selects column 0, so the edited column is made current again here.
    setCurrentCell(row, column);
}

} // namespace darvela::reference
