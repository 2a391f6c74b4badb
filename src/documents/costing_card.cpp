/*
 * Makes one costing card from the template workbook, then shows it, stores it or hands it back
 * unshown. CardWriter does the steps, and their order follows the data: the product rows yield the
 * sum T, the totals use T and return the tail rows, and writeBody needs that tail. Two free
 * functions supply file names and a number format.
 */
#include "documents/costing_card.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/helpers.h"
#include "documents/card_writer.h"
#include "documents/excel.h"
#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/prompts.h"

#include <QFileInfo>

namespace darvela {

using spreadsheet::Sheet;
using spreadsheet::Workbook;

namespace {

// A file name may hold 255 bytes; room is left for " (99)" and ".xls".
constexpr int MaxNameBytes = 240;

} // namespace

QString cardFileName(const QString& dishName) {
    QString name;
    for (QChar c : dishName) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            continue;
        if (QStringLiteral("\\/?*@&^:\"<>|").contains(c))
            continue;
        name += c;
    }
    name = name.trimmed();
    // Trimming on each pass uncovers further dots: ". .soup" becomes ".soup" and then "soup".
    while (name.startsWith(u'.'))
        name = name.mid(1).trimmed();
    // Within the length, without cutting a character in two.
    while (name.toUtf8().size() > MaxNameBytes)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    // Shortening may leave a space at the end, so the name is trimmed again.
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Калькуляция");
    // At most 240 bytes of name, 5 for " (99)" and 4 for ".xls" make 249, within the 255 allowed.
    return name + QStringLiteral(".xls");
}

QString formatHashDecimals(double value) {
    QString s = numbers::format(value, QStringLiteral("0.00"));
    // The comma stops the stripping, so "10,00" becomes "10," and keeps the zero of the ten.
    // "0,50" becomes "0,5" here and ",5" below.
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.startsWith(QStringLiteral("0,")))
        s = s.mid(1);
    else if (s.startsWith(QStringLiteral("-0,")))
        s = u'-' + s.mid(2);
    return s;
}

CostingCard::Outcome CostingCard::Preview_Calc(int lngBl, const QDate& datDate, double dDopNac,
                                               const QString& sNumRaskl, bool bShowExcel,
                                               QString& sFld, const QString& fileName) {
    Outcome out;
    if (!template_)
        template_ = std::make_shared<CardTemplate>();
    // A folder makes the writer quiet: failures gather in out.failures instead of opening boxes.
    CardWriter w(context_, *template_, out, !sFld.isEmpty());
    const CardLayout layout = w.readLayout();

    // 2. The template.
    const QString templ = templatePath(context_.paths, QStringLiteral("calc.xlt"));
    if (!QFileInfo(templ).isFile()) {
        Show_Err(context_.prompts, QStringLiteral("Нет шаблона калькуляции"),
                 QStringLiteral("frmMenu"), QStringLiteral("Preview_Calc"), 0);
        out.noTemplate = true;
        return out;
    }
    template_->use(templ);

    colBludo& lines = context_.model.dishProds(lngBl);
    // Points into the model's own list and is null for a dish without product lines; the list must
    // not change while the card is written.
    const clsProds* first = lines.empty() ? nullptr : &lines.Item(1);
    const QDate cardDate = w.cardDate(first, datDate);
    std::optional<Workbook> opened = w.openTemplate(excel_, templ);
    if (!opened)
        return out; // nothing to write into
    Workbook book = *opened;
    out.opened = true;
    // Set before the writing steps, so the caller holds the workbook even when some of them fail.
    out.book = book;
    Sheet sheet = book.activeSheet();

    w.writeHeading(sheet, layout, first, cardDate, sNumRaskl);
    const std::optional<double> koef = w.recalculationUnit();
    // The product rows, totals, yield and signatures are gathered first and written together.
    CardCells body;
    const double T = w.putProductRows(body, layout, lines, koef, layout.dSumm);
    w.frameProductRows(sheet, layout, lines.Count());
    const CardTail tail = w.putTotals(body, layout, lines.Count(), T, dDopNac, first);
    w.writeBody(sheet, body, layout, tail);
    w.wrapLongNames(sheet, layout, lines);

    // 11. On screen, or 12. into the folder.
    if (sFld.isEmpty()) {
        if (bShowExcel)
            w.step([&] { book.show(); });
        return out;
    }
    w.store(book, sFld,
            fileName.isEmpty() ? cardFileName(first ? first->NameND : QString()) : fileName);
    return out;
}

} // namespace darvela
