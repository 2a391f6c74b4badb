#pragma once

#include <QListWidget>
#include <QStringList>

class QLabel;

namespace darvela::reference {

// A list of names with the type-ahead search: typed characters gather into a search text shown
// in a label, and the first item containing it is selected; Up and Down then jump to the next
// item containing it. The product list and the pick list differ only where the pick list
// chooses: Enter on a selected item, and Esc on an empty search.
class TypeAheadList : public QListWidget {
    Q_OBJECT
public:
    enum class Kind { ProductList, PickList };

    TypeAheadList(Kind kind, QWidget* parent = nullptr);

    void setLabel(QLabel* label) { label_ = label; }
    // Replaces the items in one step.
    void setItems(const QStringList& items);
    void renameItem(int row, const QString& text);
    void removeItemAt(int row);
    QString search() const { return search_; }
    void clearSearch();
    QSize sizeHint() const override;

signals:
    // The pick list's choice: Enter on a selected item, or Esc on an empty search (row -1).
    void chosen(int row);
    // Keys the product window takes: Delete and Insert.
    void deletePressed();
    void insertPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void select(int row);
    void showSearch();

    Kind kind_;
    QLabel* label_ = nullptr;
    QString search_;
    QStringList lowered_;
    int widest_ = 0;
};

} // namespace darvela::reference
