#pragma once

#include <QProcess>
#include <QString>

namespace darvela::testing {

// A base that another process holds with an exclusive lock, as a second program does in the
// middle of its write: every read and write of this one finds it busy until it is let go. With
// another statement it holds the base otherwise, open in WAL mode say.
class HeldBase {
public:
    explicit HeldBase(const QString& file, const QString& hold = QStringLiteral("BEGIN EXCLUSIVE"));
    ~HeldBase();
    HeldBase(const HeldBase&) = delete;
    HeldBase& operator=(const HeldBase&) = delete;

    // Whether the other process has taken the lock.
    bool held() const { return held_; }
    // Lets go; true once the other process has ended.
    bool release();

private:
    QProcess holder_;
    bool held_ = false;
};

} // namespace darvela::testing
