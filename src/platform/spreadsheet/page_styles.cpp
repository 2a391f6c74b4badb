// How sheets print: their page styles.

#include "platform/spreadsheet/workbook.h"

#include "platform/spreadsheet/book_p.h"
#include "platform/spreadsheet/sheet_p.h"

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>

#include <QList>

namespace darvela::spreadsheet {

namespace {

using css::uno::Any;
using css::uno::Sequence;
using css::uno::UNO_QUERY_THROW;

Reference<css::container::XNameContainer>
pageStylesOf(const Reference<css::sheet::XSpreadsheetDocument>& document) {
    Reference<css::style::XStyleFamiliesSupplier> families(document, UNO_QUERY_THROW);
    return Reference<css::container::XNameContainer>(
        families->getStyleFamilies()->getByName("PageStyles"), UNO_QUERY_THROW);
}

Reference<css::beans::XPropertySet>
pageStyleOf(const Reference<css::sheet::XSpreadsheetDocument>& document,
            const Reference<css::sheet::XSpreadsheet>& sheet) {
    OUString styleName;
    Reference<css::beans::XPropertySet>(sheet, UNO_QUERY_THROW)->getPropertyValue("PageStyle") >>=
        styleName;
    return Reference<css::beans::XPropertySet>(pageStylesOf(document)->getByName(styleName),
                                               UNO_QUERY_THROW);
}

} // namespace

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
