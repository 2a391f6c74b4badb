#pragma once

// Private to this folder's .cpp files: the UNO side of the office layer. No public header
// includes it, so UNO types never leave the layer.

#include "platform/error.h"
#include "platform/spreadsheet/cell.h"

#include <QString>

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

#include <initializer_list>
#include <memory>

namespace darvela::spreadsheet {

namespace css = ::com::sun::star;
using css::uno::Reference;
using ::rtl::OUString;

// The office's headers keep the brace-list constructor of Sequence to themselves.
template <class T> css::uno::Sequence<T> sequence(std::initializer_list<T> items) {
    return css::uno::Sequence<T>(items.begin(), sal_Int32(items.size()));
}

inline OUString toUno(const QString& s) {
    return OUString(reinterpret_cast<const sal_Unicode*>(s.utf16()), s.size());
}
inline QString fromUno(const OUString& s) {
    return QString(reinterpret_cast<const QChar*>(s.getStr()), s.getLength());
}

// One connection to one office process. A restart makes a new one; workbooks of the old one
// then answer Gone.
struct Connection {
    Reference<css::uno::XComponentContext> context;
    Reference<css::frame::XDesktop2> desktop;
    Reference<css::lang::XComponent> bridge;
    qint64 pid = 0;

    // The process lives and the bridge answers.
    bool alive() const;
};

struct BookHandle {
    std::shared_ptr<Connection> connection;
    Reference<css::sheet::XSpreadsheetDocument> document;
    bool closed = false;
    // Its window is watched for the Start Center the office leaves when the user closes it.
    bool watched = false;
    // The width of a character of its standard font, in twips, once measured.
    int characterTwips = 0;
};

struct SheetHandle {
    std::shared_ptr<BookHandle> book;
    Reference<css::sheet::XSpreadsheet> sheet;
};

Error goneError();
Error refusedError(const QString& detail);

// Runs one conversation with the office and turns its exceptions into darvela::Error: a dead
// office or a closed workbook is Gone, anything else Refused with the office's own message.
template <class F> auto guarded(const Connection& c, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const css::lang::DisposedException&) {
        throw goneError();
    } catch (const css::uno::RuntimeException& e) {
        if (!c.alive())
            throw goneError();
        throw refusedError(fromUno(e.Message));
    } catch (const css::uno::Exception& e) {
        if (!c.alive())
            throw goneError();
        throw refusedError(fromUno(e.Message));
    }
}

} // namespace darvela::spreadsheet
