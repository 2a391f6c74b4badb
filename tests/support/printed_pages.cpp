/*
 * Turns stored workbooks into PDFs with soffice and reads them back with pdftotext, in two forms.
 * printToPdf() gives the text of each page, laid out as printed; Printed keeps every word with its
 * rectangle and page, for lookups by word or phrase. Both go through convertToPdf(), which leaves
 * the PDF in the workbook's folder. A failed step adds a test failure and yields an empty result,
 * so callers carry on with no pages or words.
 */
#include "support/printed_pages.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace darvela::testing {

namespace {

// The converting office keeps one profile for the test program, apart from the office that
// writes the workbooks.
const QTemporaryDir& converterProfile() {
    // Lives until the program ends, so the conversions share one profile and its folder is removed
    // afterwards.
    static QTemporaryDir dir;
    return dir;
}

QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    // waitForFinished() is false both for a program that never started and for one still running
    // after two minutes. Neither stops the test, and the output so far is returned.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// The workbook printed to a PDF beside it, by the converting office; empty when none came.
QString convertToPdf(const QString& workbookPath) {
    const QFileInfo in(workbookPath);
    run(QStringLiteral("soffice"),
        {QStringLiteral("--headless"), QStringLiteral("--norestore"),
         QStringLiteral("-env:UserInstallation=") +
             QUrl::fromLocalFile(converterProfile().path()).toString(QUrl::FullyEncoded),
         QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
         in.absolutePath(), in.absoluteFilePath()});
    // soffice names the PDF after the workbook with only the last suffix replaced, hence
    // completeBaseName(): "a.b.xls" gives "a.b.pdf", where baseName() would look for "a.pdf".
    const QString pdf = in.absolutePath() + u'/' + in.completeBaseName() + QStringLiteral(".pdf");
    if (QFileInfo::exists(pdf))
        return pdf;
    ADD_FAILURE() << "no PDF of " << in.absoluteFilePath().toStdString();
    return {};
}

} // namespace

PrintedPages printToPdf(const QString& workbookPath) {
    PrintedPages out;
    out.pdf = convertToPdf(workbookPath);
    if (out.pdf.isEmpty())
        return out;
    // pdftotext ends every page with a form feed.
    const QString text = QString::fromUtf8(run(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out.pdf, QStringLiteral("-")}));
    out.pages = text.split(u'\f');
    // The split leaves an empty piece after the last form feed: "A\fB\f" gives "A", "B" and "".
    // Only that one piece is dropped, so a blank page at the end still counts.
    if (!out.pages.isEmpty() && out.pages.back().trimmed().isEmpty())
        out.pages.removeLast();
    return out;
}

Printed::Printed(spreadsheet::Workbook& book, const QString& folder, const QString& name) {
    const QString xls = QDir(folder).filePath(name + QStringLiteral(".xls"));
    // The converter reads the file from the disk, so the book is stored first.
    book.saveAs(xls);
    read(xls);
}

Printed::Printed(const QString& storedWorkbook) {
    read(storedWorkbook);
}

void Printed::read(const QString& xls) {
    const QString pdf = convertToPdf(xls);
    if (pdf.isEmpty())
        return;
    QXmlStreamReader xml(
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-raw"), QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            // Counted before the page's words are met, so each word takes a number that includes
            // its own page.
            ++pages_;
        } else if (xml.name() == u"word") {
            // Taken before readElementText(), which moves the reader on to the closing tag.
            const auto a = xml.attributes();
            const QPointF from(a.value(QLatin1String("xMin")).toDouble(),
                               a.value(QLatin1String("yMin")).toDouble());
            const QPointF to(a.value(QLatin1String("xMax")).toDouble(),
                             a.value(QLatin1String("yMax")).toDouble());
            words_.append({xml.readElementText(), QRectF(from, to), pages_});
        }
    }
}

QList<PrintedWord> Printed::phrase(const QString& text) const {
    QString wanted = text;
    // The printed words are joined with nothing between them, so the phrase has to lose its white
    // space as well. It is then found even where the print breaks it over two lines.
    wanted.remove(QRegularExpression(QStringLiteral("\\s")));
    QString all;
    QList<int> owner; // the word of each character of all
    for (int i = 0; i < words_.size(); ++i) {
        all += words_[i].text;
        owner.append(QList<int>(words_[i].text.size(), i));
    }
    const qsizetype at = all.indexOf(wanted);
    if (at < 0 || wanted.isEmpty())
        return {};
    // From the word that owns the first matched character to the one that owns the last, both
    // whole. If they are words 4 and 6, mid(4, 3) returns three.
    return words_.mid(owner[at], owner[at + wanted.size() - 1] - owner[at] + 1);
}

std::optional<PrintedWord> Printed::word(const QString& text) const {
    for (const PrintedWord& w : words_)
        if (w.text == text)
            return w;
    return std::nullopt;
}

QRectF Printed::bounds(const QList<PrintedWord>& words) {
    QRectF r;
    // The first box replaces the null rectangle and the others widen it; no words give a null
    // rectangle.
    for (const PrintedWord& w : words)
        r = r.isNull() ? w.box : r.united(w.box);
    return r;
}

} // namespace darvela::testing
