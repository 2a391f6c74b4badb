#pragma once

#include <QString>

namespace darvela {

class Connections;

// The base a window read what it shows from. A window checks it before it writes anything back,
// so that after a switch to another base nothing typed for a row of the old one is written into
// the new one. Whether the connection still names that base is decided by the file itself, not
// by the text of its path: db011.mdb and db011.MDB may be one file.
class ShownBase {
public:
    // switched: the words of the message, such as "База калькуляций была переключена: окно
    // показывает точки реализации прежней базы."
    ShownBase(Connections& connections, int number, QString switched);

    // The file the connection names now is the one shown.
    void remember();
    // Whether the connection is still on the file that was remembered.
    bool same() const;
    // The program's error (errc::BaseSwitched) when it is not.
    void check() const;

private:
    Connections& connections_;
    int number_;
    QString switched_;
    QString file_; // the remembered file, with every link resolved
};

} // namespace darvela
