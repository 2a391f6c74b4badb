// A workbook's sheets and names, and its closing.

#include "platform/spreadsheet/workbook.h"

#include "platform/spreadsheet/book_p.h"
#include "platform/spreadsheet/sheet_p.h"
#include "platform/text.h"

#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/XCallback.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeReferrer.hpp>
#include <com/sun/star/sheet/XNamedRanges.hpp>
#include <com/sun/star/sheet/XSelectedSheetsSupplier.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include <chrono>
#include <exception>
#include <functional>
#include <future>

namespace darvela::spreadsheet {

namespace {

using css::uno::Any;
using css::uno::UNO_QUERY_THROW;

// A piece of work that the office runs on its own main thread. The office calls notify there
// and waits for it, so the calls made inside it run on that thread too. The work holds what it
// needs by value: it may still run after its caller has given up waiting.
class MainThreadWork : public cppu::WeakImplHelper1<css::awt::XCallback> {
public:
    explicit MainThreadWork(std::function<void()> work) : work_(std::move(work)) {}
    void SAL_CALL notify(const Any&) override {
        try {
            work_();
            done_.set_value();
        } catch (...) {
            done_.set_exception(std::current_exception());
        }
    }
    std::future<void> done() { return done_.get_future(); }

private:
    std::function<void()> work_;
    std::promise<void> done_;
};

// The sheet import of the office changes the document without holding the lock that its own
// drawing takes, so a repaint due in between can bring the whole office down. On the office's
// main thread nothing is drawn while it runs. An office that dies meanwhile never runs the
// work; one that does not come to it within a minute is taken as hanging.
void onOfficeMainThread(const Connection& c, std::function<void()> work) {
    rtl::Reference<MainThreadWork> job(new MainThreadWork(std::move(work)));
    std::future<void> done = job->done();
    css::awt::AsyncCallback::create(c.context)->addCallback(
        Reference<css::awt::XCallback>(job.get()), Any());
    for (int waited = 0; done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready;
         waited += 50) {
        if (!c.alive())
            throw css::lang::DisposedException("office gone");
        if (waited >= 60000)
            throw css::uno::RuntimeException(toUno(QStringLiteral("Офис не ответил за 60 с.")));
    }
    done.get();
}

QString quotedSheetName(const QString& name) {
    QString q = name;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

} // namespace

int Workbook::sheetCount() const {
    return guarded(*h->connection, [&] { return int(sheetsOf(*h)->getCount()); });
}

Sheet Workbook::sheet(int index) const {
    return guarded(*h->connection, [&] {
        auto sheets = sheetsOf(*h);
        if (index < 1 || index > sheets->getCount())
            throw Error(errc::Refused, QStringLiteral("В книге нет листа %1").arg(index));
        auto s = std::make_shared<SheetHandle>();
        s->book = h;
        sheets->getByIndex(index - 1) >>= s->sheet;
        return Sheet(s);
    });
}

Sheet Workbook::sheet(const QString& name) const {
    return guarded(*h->connection, [&] {
        auto sheets = h->document->getSheets();
        if (!sheets->hasByName(toUno(name)))
            throw Error(errc::Refused, QStringLiteral("В книге нет листа \"%1\"").arg(name));
        auto s = std::make_shared<SheetHandle>();
        s->book = h;
        sheets->getByName(toUno(name)) >>= s->sheet;
        return Sheet(s);
    });
}

Sheet Workbook::activeSheet() const {
    return guarded(*h->connection, [&] {
        auto s = std::make_shared<SheetHandle>();
        s->book = h;
        s->sheet = viewOf(*h)->getActiveSheet();
        return Sheet(s);
    });
}

void Workbook::activateSheet(int index) {
    const Sheet s = sheet(index);
    guarded(*h->connection, [&] { viewOf(*h)->setActiveSheet(s.h->sheet); });
}

Sheet Workbook::copySheet(const Workbook& from, int fromIndex, int beforeIndex) {
    const QString name = from.sheet(fromIndex).name();
    const int index = guarded(*h->connection, [&] {
        auto imported = std::make_shared<int>(0);
        Reference<css::sheet::XSpreadsheets2> sheets(h->document->getSheets(), UNO_QUERY_THROW);
        const Reference<css::sheet::XSpreadsheetDocument> source = from.h->document;
        const OUString sheetName = toUno(name);
        const sal_Int32 position = beforeIndex - 1;
        onOfficeMainThread(*h->connection, [=] {
            *imported = int(sheets->importSheet(source, sheetName, position)) + 1;
        });
        return *imported;
    });
    const Sheet copy = sheet(index);
    guarded(*h->connection, [&] {
        carryPageStyle(from.h->document, from.sheet(fromIndex).h->sheet, h->document,
                       copy.h->sheet);
        // The copy's formulas come in as a template's do.
        keepTextResults(Reference<css::sheet::XCellRangesQuery>(copy.h->sheet, UNO_QUERY_THROW),
                        false);
    });
    // The copy comes in marked together with the sheet that was active: moving to another
    // sheet and back leaves it marked alone.
    if (sheetCount() > 1)
        activateSheet(index == 1 ? 2 : 1);
    activateSheet(index);
    return copy;
}

QList<int> Workbook::selectedSheets() const {
    return guarded(*h->connection, [&] {
        Reference<css::sheet::XSelectedSheetsSupplier> s(modelOf(*h)->getCurrentController(),
                                                         UNO_QUERY_THROW);
        QList<int> out;
        for (sal_Int32 i : s->getSelectedSheets())
            out << int(i) + 1;
        return out;
    });
}

NamedRange Workbook::namedRange(const QString& name) const {
    return guarded(*h->connection, [&] {
        Reference<css::beans::XPropertySet> props(h->document, UNO_QUERY_THROW);
        Reference<css::container::XNameAccess> names(props->getPropertyValue("NamedRanges"),
                                                     UNO_QUERY_THROW);
        // Workbook names match without regard to case.
        OUString found;
        for (const OUString& n : names->getElementNames())
            if (text::sameName(fromUno(n), name))
                found = n;
        if (found.isEmpty())
            throw Error(errc::NoSuchName, QStringLiteral("В книге нет имени \"%1\"").arg(name));
        Reference<css::sheet::XCellRangeReferrer> ref(names->getByName(found), UNO_QUERY_THROW);
        auto cells = ref->getReferredCells();
        if (!cells.is())
            throw Error(errc::NoSuchName,
                        QStringLiteral("Имя \"%1\" не указывает на ячейки").arg(name));
        const auto a =
            Reference<css::sheet::XCellRangeAddressable>(cells, UNO_QUERY_THROW)->getRangeAddress();
        return NamedRange{a.Sheet + 1,
                          {a.StartRow + 1, a.StartColumn + 1, a.EndRow + 1, a.EndColumn + 1}};
    });
}

bool Workbook::hasName(const QString& name) const {
    try {
        namedRange(name);
        return true;
    } catch (const Error& e) {
        if (e.number() == errc::NoSuchName)
            return false;
        throw;
    }
}

void Workbook::addName(const QString& name, int sheetIndex, const CellRange& range) {
    checkRange(range);
    const QString sheetName = sheet(sheetIndex).name();
    guarded(*h->connection, [&] {
        Reference<css::beans::XPropertySet> props(h->document, UNO_QUERY_THROW);
        Reference<css::sheet::XNamedRanges> names(props->getPropertyValue("NamedRanges"),
                                                  UNO_QUERY_THROW);
        auto absolute = [](int row, int column) {
            return u'$' + columnLetters(column) + u'$' + QString::number(row);
        };
        QString content =
            u'$' + quotedSheetName(sheetName) + u'.' + absolute(range.firstRow, range.firstColumn);
        if (range.rows() > 1 || range.columns() > 1)
            content += u':' + absolute(range.lastRow, range.lastColumn);
        css::table::CellAddress origin;
        origin.Sheet = sal_Int16(sheetIndex - 1);
        if (names->hasByName(toUno(name)))
            names->removeByName(toUno(name));
        names->addNewByName(toUno(name), toUno(content), origin, 0);
    });
}

void Workbook::close() {
    if (h->closed)
        return;
    h->closed = true;
    try {
        Reference<css::util::XCloseable>(h->document, UNO_QUERY_THROW)->close(true);
    } catch (const css::uno::Exception&) {
        // Closed by the user already, or its office has gone: closed either way.
    }
}

bool Workbook::isOpen() const {
    if (h->closed)
        return false;
    try {
        return h->document->getSheets().is();
    } catch (const css::uno::Exception&) {
        return false;
    }
}

bool Workbook::isSameAs(const Workbook& other) const {
    return h->document == other.h->document;
}

} // namespace darvela::spreadsheet
