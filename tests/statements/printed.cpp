/*
 * Prints a workbook and lets a test ask where its words landed on paper. The constructor does all
 * the work: it stores the book as .xls, has soffice turn that into a PDF, and has pdftotext list
 * the PDF's words with their rectangles. The lookups then only search that stored list. A step
 * that fails adds a test failure without throwing, so a failed print leaves an object with no
 * words.
 */
#include "statements/printed.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace darvela::testing {

namespace {

// The converting office keeps a profile of its own for the test program, apart from the office
// that writes the workbooks.
const QTemporaryDir& converterProfile() {
    // Made on the first call and kept until the program ends, so later conversions find the same
    // profile again.
    static QTemporaryDir dir;
    return dir;
}

QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    // A program that can't start and one that runs over two minutes both end here. The test goes
    // on, and the caller gets whatever output there was.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

} // namespace

Printed::Printed(spreadsheet::Workbook& book, const QString& folder, const QString& name) {
    const QString xls = QDir(folder).filePath(name + QStringLiteral(".xls"));
    book.saveAs(xls);
    run(QStringLiteral("soffice"),
        {QStringLiteral("-env:UserInstallation=") +
             QUrl::fromLocalFile(converterProfile().path()).toString(),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
         QStringLiteral("--outdir"), folder, xls});
    const QString pdf = QDir(folder).filePath(name + QStringLiteral(".pdf"));
    if (!QFileInfo::exists(pdf)) {
        ADD_FAILURE() << "no PDF of " << xls.toStdString();
        return;
    }
    QXmlStreamReader xml(
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-raw"), QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            // Raised at the page's opening tag, before its words are read, so that they carry a
            // count which includes their own page.
            ++pages_;
        } else if (xml.name() == u"word") {
            const auto a = xml.attributes();
            const QPointF from(a.value(QLatin1String("xMin")).toDouble(),
                               a.value(QLatin1String("yMin")).toDouble());
            const QPointF to(a.value(QLatin1String("xMax")).toDouble(),
                             a.value(QLatin1String("yMax")).toDouble());
            // Reading the text moves the reader past the element, so the attributes are taken
            // first.
            words_.append({xml.readElementText(), QRectF(from, to), pages_});
        }
    }
}

QList<PrintedWord> Printed::phrase(const QString& text) const {
    QString wanted = text;
    wanted.remove(u' ');
    QString all;
    QList<int> owner; // the word of each character of all
    for (int i = 0; i < words_.size(); ++i) {
        all += words_[i].text;
        owner.append(QList<int>(words_[i].text.size(), i));
    }
    // The words are joined without spaces, so a match may begin or end inside one. With words "ab"
    // and "cd", the phrase "b c" becomes "bc", found at 1; its characters belong to words 0 and 1,
    // and both come back whole.
    const qsizetype at = all.indexOf(wanted);
    if (at < 0 || wanted.isEmpty())
        return {};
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
    for (const PrintedWord& w : words)
        r = r.isNull() ? w.box : r.united(w.box);
    return r;
}

} // namespace darvela::testing
