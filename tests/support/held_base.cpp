/*
 * Runs a Python process that opens the base, executes the given statement, prints "held" and then
 * keeps its connection open until its input closes.
 */
#include "support/held_base.h"

namespace darvela::testing {

HeldBase::HeldBase(const QString& file, const QString& hold) {
    holder_.start(QStringLiteral("python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import sqlite3, sys\n"
                                  "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                  "c.execute(sys.argv[2]).fetchall()\n"
                                  "c.execute('SELECT count(*) FROM sqlite_master').fetchall()\n"
                                  "print('held', flush=True)\n"
                                  "sys.stdin.read()\n"
                                  "if c.in_transaction:\n"
                                  "    c.execute('ROLLBACK')\n"),
                   file, hold});
    // False too when Python doesn't start, the statement fails or ten seconds pass.
    held_ = holder_.waitForReadyRead(10000) && holder_.readAll().trimmed() == "held";
}

HeldBase::~HeldBase() {
    if (holder_.state() != QProcess::NotRunning)
        release();
}

bool HeldBase::release() {
    // Ends the script's read(), after which it rolls back an open transaction and exits.
    holder_.closeWriteChannel();
    return holder_.waitForFinished(10000);
}

} // namespace darvela::testing
