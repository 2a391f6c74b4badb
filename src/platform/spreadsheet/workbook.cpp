#include "platform/spreadsheet/workbook.h"

#include "platform/spreadsheet/sheet_p.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/PosSize.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XCallback.hpp>
#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeReferrer.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XNamedRange.hpp>
#include <com/sun/star/sheet/XNamedRanges.hpp>
#include <com/sun/star/sheet/XSelectedSheetsSupplier.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include <exception>
#include <filesystem>
#include <functional>
#include <future>

namespace darvela::spreadsheet {

namespace {

using css::uno::Any;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

constexpr sal_Int32 StandardFormat = 0; // the number format "General"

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

Reference<css::frame::XModel> modelOf(const BookHandle& b) {
    return Reference<css::frame::XModel>(b.document, UNO_QUERY_THROW);
}

Reference<css::sheet::XSpreadsheetView> viewOf(const BookHandle& b) {
    return Reference<css::sheet::XSpreadsheetView>(modelOf(b)->getCurrentController(),
                                                   UNO_QUERY_THROW);
}

Reference<css::container::XIndexAccess> sheetsOf(const BookHandle& b) {
    return Reference<css::container::XIndexAccess>(b.document->getSheets(), UNO_QUERY_THROW);
}

Reference<css::awt::XWindow2> windowOf(const BookHandle& b) {
    auto controller = modelOf(b)->getCurrentController();
    if (!controller.is() || !controller->getFrame().is())
        return {};
    return Reference<css::awt::XWindow2>(controller->getFrame()->getContainerWindow(), UNO_QUERY);
}

// A file keeps each formula's last result, and readers other than the office show that result
// alone. The .xls filter stores a result by the type the office gave the formula's cell, and a
// cell that held a number format of its own when its formula came in keeps the type "number":
// a text result, such as a yield of "150/50" in the norm column, would be stored as 0. Such
// cells get the standard format, which shows a text as it is, and their formulas again, so that
// the office takes their results for the texts they are.
void prepareResultsForStoring(const BookHandle& b) {
    Reference<css::sheet::XCalculatable> calculatable(b.document, UNO_QUERY_THROW);
    calculatable->calculate();
    const auto sheets = sheetsOf(b);
    bool changed = false;
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        Reference<css::sheet::XCellRangesQuery> sheet(sheets->getByIndex(i), UNO_QUERY_THROW);
        const auto texts = sheet->queryFormulaCells(css::sheet::FormulaResult::STRING);
        const auto cells = texts->getCells()->createEnumeration();
        while (cells->hasMoreElements()) {
            Reference<css::table::XCell> cell(cells->nextElement(), UNO_QUERY_THROW);
            Reference<css::beans::XPropertySet> properties(cell, UNO_QUERY_THROW);
            sal_Int32 format = 0;
            properties->getPropertyValue("NumberFormat") >>= format;
            if (format == StandardFormat)
                continue;
            try {
                properties->setPropertyValue("NumberFormat", Any(StandardFormat));
                cell->setFormula(cell->getFormula());
                changed = true;
            } catch (const css::uno::RuntimeException&) {
                // A cell of an array formula, which is written as a whole or not at all: it
                // keeps what it has.
            }
        }
    }
    if (changed)
        calculatable->calculate();
}

Reference<css::container::XNameContainer>
pageStylesOf(const Reference<css::sheet::XSpreadsheetDocument>& document) {
    Reference<css::style::XStyleFamiliesSupplier> families(document, UNO_QUERY_THROW);
    return Reference<css::container::XNameContainer>(
        families->getStyleFamilies()->getByName("PageStyles"), UNO_QUERY_THROW);
}

// The office gives an imported sheet the target's page style of the same name, or its default
// one, with the sheet name above and the page number below: a card would print across two
// pages. The copy takes a page style equal to its source's: the target's own when that is so
// already, as it is for workbooks of one template, else one made anew under a name of its own.
void carryPageStyle(const Reference<css::sheet::XSpreadsheetDocument>& sourceDocument,
                    const Reference<css::sheet::XSpreadsheet>& source,
                    const Reference<css::sheet::XSpreadsheetDocument>& targetDocument,
                    const Reference<css::sheet::XSpreadsheet>& copy) {
    OUString name;
    Reference<css::beans::XPropertySet>(source, UNO_QUERY_THROW)->getPropertyValue("PageStyle") >>=
        name;
    Reference<css::beans::XMultiPropertySet> from(pageStylesOf(sourceDocument)->getByName(name),
                                                  UNO_QUERY_THROW);
    // What can be set, without the objects that belong to the source document (the texts of
    // headers and footers, which are switched off or on by flags all the same).
    QList<OUString> settable;
    for (const css::beans::Property& p : from->getPropertySetInfo()->getProperties())
        if (!(p.Attributes & css::beans::PropertyAttribute::READONLY) &&
            p.Type.getTypeClass() != css::uno::TypeClass_INTERFACE)
            settable << p.Name;
    const Sequence<OUString> names(settable.constData(), sal_Int32(settable.size()));
    const Sequence<Any> values = from->getPropertyValues(names);

    const auto targetStyles = pageStylesOf(targetDocument);
    OUString chosen = name;
    for (int n = 2; targetStyles->hasByName(chosen); ++n) {
        Reference<css::beans::XMultiPropertySet> existing(targetStyles->getByName(chosen),
                                                          UNO_QUERY_THROW);
        if (existing->getPropertyValues(names) == values)
            break;
        chosen = name + toUno(QStringLiteral(" (%1)").arg(n));
    }
    if (!targetStyles->hasByName(chosen)) {
        Reference<css::beans::XPropertySet> style(
            Reference<css::lang::XMultiServiceFactory>(targetDocument, UNO_QUERY_THROW)
                ->createInstance("com.sun.star.style.PageStyle"),
            UNO_QUERY_THROW);
        targetStyles->insertByName(chosen, Any(style));
        for (sal_Int32 i = 0; i < names.getLength(); ++i) {
            try {
                style->setPropertyValue(names[i], values[i]);
            } catch (const css::uno::Exception&) {
                // A property that this kind of document does not take.
            }
        }
    }
    Reference<css::beans::XPropertySet>(copy, UNO_QUERY_THROW)
        ->setPropertyValue("PageStyle", Any(chosen));
}

QString quotedSheetName(const QString& name) {
    QString q = name;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

} // namespace

// Workbook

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

void Workbook::saveAs(const QString& path, FileFormat format) {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    const QString temporary = folder + QStringLiteral("/.~") +
                              QUuid::createUuid().toString(QUuid::Id128).left(12) +
                              QStringLiteral(".tmp");
    const char* filter =
        format == FileFormat::Excel97 ? "MS Excel 97" : "MS Excel 97 Vorlage/Template";
    auto failed = [&](const QString& detail) {
        QFile::remove(temporary);
        QString text = QStringLiteral("Не удалось сохранить файл: %1")
                           .arg(QDir::toNativeSeparators(target.absoluteFilePath()));
        if (!detail.isEmpty())
            text += u'\n' + detail;
        return Error(errc::SaveFailed, text);
    };
    try {
        guarded(*h->connection, [&] {
            prepareResultsForStoring(*h);
            Reference<css::frame::XStorable> storable(h->document, UNO_QUERY_THROW);
            css::beans::PropertyValue f;
            f.Name = "FilterName";
            f.Value <<= OUString::createFromAscii(filter);
            css::beans::PropertyValue o;
            o.Name = "Overwrite";
            o.Value <<= true;
            storable->storeToURL(toUno(QUrl::fromLocalFile(temporary).toString(QUrl::FullyEncoded)),
                                 sequence<css::beans::PropertyValue>({f, o}));
        });
    } catch (const Error& e) {
        if (e.number() == errc::Gone)
            throw;
        throw failed(e.description());
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()), ec);
    if (ec)
        throw failed(QString::fromLocal8Bit(ec.message()));
}

void Workbook::save() {
    guarded(*h->connection, [&] {
        prepareResultsForStoring(*h);
        Reference<css::frame::XStorable>(h->document, UNO_QUERY_THROW)->store();
    });
}

void Workbook::show() {
    guarded(*h->connection, [&] {
        auto window = windowOf(*h);
        if (!window.is())
            throw goneError();
        Reference<css::awt::XTopWindow2> top(window, UNO_QUERY);
        if (!window->isVisible()) {
            // A hidden document has no size of its own yet: it opens on the work area of the
            // screen, maximised as the office opens a new document.
            const auto area = css::awt::Toolkit::create(h->connection->context)->getWorkArea();
            window->setPosSize(area.X, area.Y, area.Width, area.Height, css::awt::PosSize::POSSIZE);
            window->setVisible(true);
            if (top.is())
                top->setIsMaximized(true);
        } else if (top.is() && top->getIsMinimized()) {
            top->setIsMinimized(false);
        }
        modelOf(*h)->getCurrentController()->getFrame()->activate();
        if (top.is())
            top->toFront();
        window->setFocus();
    });
}

bool Workbook::isVisible() const {
    return guarded(*h->connection, [&] {
        auto window = windowOf(*h);
        return window.is() && window->isVisible();
    });
}

QString Workbook::title() const {
    return guarded(*h->connection, [&] {
        return fromUno(Reference<css::frame::XTitle>(h->document, UNO_QUERY_THROW)->getTitle());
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

namespace {

Reference<css::beans::XPropertySet>
pageStyleOf(const Reference<css::sheet::XSpreadsheetDocument>& document,
            const Reference<css::sheet::XSpreadsheet>& sheet) {
    OUString styleName;
    Reference<css::beans::XPropertySet>(sheet, UNO_QUERY_THROW)->getPropertyValue("PageStyle") >>=
        styleName;
    Reference<css::style::XStyleFamiliesSupplier> families(document, UNO_QUERY_THROW);
    Reference<css::container::XNameAccess> pageStyles(
        families->getStyleFamilies()->getByName("PageStyles"), UNO_QUERY_THROW);
    return Reference<css::beans::XPropertySet>(pageStyles->getByName(styleName), UNO_QUERY_THROW);
}

} // namespace

void Sheet::printWithoutHeaderAndFooter() {
    guarded(*h->book->connection, [&] {
        const auto style = pageStyleOf(h->book->document, h->sheet);
        style->setPropertyValue("HeaderIsOn", Any(false));
        style->setPropertyValue("FooterIsOn", Any(false));
    });
}

void Workbook::fitToPageWidth(int sheetIndex) {
    const Sheet s = sheet(sheetIndex);
    guarded(*h->connection, [&] {
        const auto style = pageStyleOf(h->document, s.h->sheet);
        style->setPropertyValue("IsLandscape", Any(false));
        style->setPropertyValue("Width", Any(sal_Int32(21000)));
        style->setPropertyValue("Height", Any(sal_Int32(29700)));
        style->setPropertyValue("ScaleToPagesX", Any(sal_Int16(1)));
        style->setPropertyValue("ScaleToPagesY", Any(sal_Int16(0)));
        // What is printed is the document alone, without the sheet name and page number.
        style->setPropertyValue("HeaderIsOn", Any(false));
        style->setPropertyValue("FooterIsOn", Any(false));
    });
}

} // namespace darvela::spreadsheet
