#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

namespace darvela {

// One row of a query result. Field names match by Unicode case folding, as in the bases'
// original engine; the values are NULL (an invalid QVariant), qint64, double or QString.
class Row {
public:
    Row(std::shared_ptr<const QStringList> columns, QVariantList values)
        : columns_(std::move(columns)), values_(std::move(values)) {}

    // The value of the field; an unknown field is an error.
    QVariant value(const QString& field) const;
    QVariant value(int index) const { return values_.at(index); }
    QString text(const QString& field) const;  // NULL reads as ""
    double number(const QString& field) const; // NULL and text that is no number read as 0
    bool isNull(const QString& field) const { return !value(field).isValid(); }
    bool has(const QString& field) const { return indexOf(field) >= 0; }
    int indexOf(const QString& field) const;
    const QStringList& columns() const { return *columns_; }

private:
    std::shared_ptr<const QStringList> columns_;
    QVariantList values_;
};

using Rows = std::vector<Row>;
} // namespace darvela
