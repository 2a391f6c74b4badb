#pragma once

#include "reference/points_of_sale_table.h"

#include <QElapsedTimer>
#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace darvela {

struct Context;

namespace reference {

// fReal, "Точки реализации": the points of sale with their own markups. List rows keep the
// point's ID, by which every change finds its row.
class PointsOfSaleWindow : public QWidget {
    Q_OBJECT
public:
    explicit PointsOfSaleWindow(Context& ctx, QWidget* parent = nullptr);

    void addPoint();
    void deletePoint();
    void renamePoint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void showMarkup();
    void storeMarkup();
    int selectedId() const;
    bool run(const char* procedure, const std::function<void()>& work);

    Context& ctx_;
    PointsOfSaleTable table_; // remembers the base it listed
    QListWidget* lReal_;
    QLineEdit* tNac_;
    int unread_ = 0;         // the point whose markup could not be read when it was chosen
    QElapsedTimer unreadAt_; // since that failure
};

// frmRenameMenu, "Варианты меню": the menu variant names, stored at every change.
class MenuVariantsWindow : public QWidget {
    Q_OBJECT
public:
    explicit MenuVariantsWindow(Context& ctx, QWidget* parent = nullptr);

    void addVariant();
    void deleteVariant();
    void renameVariant();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool store(); // Save_Params
    QStringList names() const;

    Context& ctx_;
    QListWidget* lMenu_;
};

// The keys of a list window: Delete and Backspace delete, Insert adds.
enum class ListKey { None, Delete, Insert };
ListKey listKey(QEvent* event);

} // namespace reference
} // namespace darvela
