#pragma once

#include <QString>
#include <exception>
#include <string>

namespace darvela {

// The one exception of the program: a number and a Russian description. Database failures
// carry the numbers by which the messages are chosen (3021 no current record, 3078 no such
// table, 3009 table locked, 3001 cannot connect).
class Error : public std::exception {
public:
    Error(int number, QString description)
        : number_(number), description_(std::move(description)), what_(description_.toStdString()) {
    }

    int number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int number_;
    QString description_;
    std::string what_;
};

// Thrown where the program must end at once (a No to a question that offers to go on, a
// missing base); caught in main() and by the guard of every event handler, so that destructors
// still roll back open transactions.
struct ProgramEnd {
    int exitCode = 0;
};

namespace errc {
inline constexpr int Generic = 5;
inline constexpr int TypeMismatch = 13;
inline constexpr int Overflow = 6;
inline constexpr int DivisionByZero = 11;
inline constexpr int IndexOutOfRange = 9;
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int CannotConnect = 3001;
inline constexpr int TableLocked = 3009;
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int WrongPassword = 3031;
inline constexpr int NoSuchTable = 3078;
inline constexpr int NoSuchField = 3265;
inline constexpr int WriteFailed = 3022;
inline constexpr int DiskFull = 3035;
inline constexpr int UnrecognizedFormat = 3343; // a file that is no database of ours
inline constexpr int BaseSwitched = 3099;       // a window shows the rows of a base switched away
inline constexpr int Damaged = 3049;            // the engine found the base damaged
} // namespace errc

} // namespace darvela
