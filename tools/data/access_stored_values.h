#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What the stored bytes of an Access value mean, read without the reading library.
namespace darvela::data {

// An Access date, days since 30.12.1899 with the time as the fraction, as stored text.
QString accessDateText(double value);

// An extended date and time as stored ("0000000000000737954:0000000459000000000:7": days
// since 01.01.0001, then the time of day in units of 100 ns), as text
// "2021-06-14 12:45:00.0000000". Nothing when the bytes are no such value.
std::optional<QString> extendedDateText(const QByteArray& stored);

} // namespace darvela::data
