#pragma once

#include <QChar>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace darvela {

class Prompts;
class Settings;

// Summ_Out: the value of a yield text written in parts, such as 150/50: the sum of its
// numeric parts; an empty part counts 0 and a part that is no number resets the sum to 0.
double Summ_Out(const QString& yield);
// A yield as a dish base stores it, with "." as its decimal point (250.5), as the program shows
// it: with the decimal comma, as it shows every number (250,5). Summ_Out reads both alike.
QString shownYield(const QString& stored);

// Month_Name: the Russian month name, "" for a number outside 1..12.
QString Month_Name(int month, bool capital, bool genitive);
// Week_Day_Name: 1 Monday .. 7 Sunday; "н/д" otherwise.
QString Week_Day_Name(int day, bool capital);

// Format_Rub_Kop: "12 р. 50 к."; kopecks that round to 100 carry into the roubles.
QString Format_Rub_Kop(const Settings& settings, double amount, bool shortWords);

// A number as the clerk typed it into a box or an input box, the decimal comma or a point
// between its digits (numbers::parse). A text that is no number is refused with a message that
// names it, and gives nothing: it is never cut to a number, nor stored as text.
std::optional<double> readTypedNumber(Prompts& prompts, const QString& typed);
// That message alone.
void refuseTypedNumber(Prompts& prompts, const QString& typed);
// A yield typed in parts (150/50), each part a number or empty: its Summ_Out, or the message.
std::optional<double> readTypedYield(Prompts& prompts, const QString& typed);
// Whether each part of a yield typed in parts (150/50 or 150\50) is empty or a number by isNumber.
bool yieldPartsAre(const QString& typed, const std::function<bool(const QString&)>& isNumber);

// Folder_Writable: whether a file can be made and removed in the folder. The folder text gets
// a final "\" when it lacks one, as the caller then sees it.
bool Folder_Writable(QString& folder);

// Get_NOD: the greatest common divisor. Drob_Str: p/q as a reduced mixed number; "-1" for q 0.
int Get_NOD(int a, int b);
QString Drob_Str(int p, int q);

// The piece conversion of the product statement. Nothing in the program keeps a list of
// conversions, so no product has one and quantities stay as they are.
bool Is_Perevod(const Settings& settings, int productCode);
QVariant Perevod_Sht(const Settings& settings, double quantity, int productCode);

} // namespace darvela
